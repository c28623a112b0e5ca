/*
 * Runs the game's main loop in a desktop window: it opens SDL, OpenGL and the GUI, then repeats
 * input, one engine step and a redraw until something ends the run. Events go into the engine
 * before the step, while widget presses are found during drawing and so reach the game ahead of
 * the next step. The layout is recomputed after each step, so events are tested against the
 * widgets as last drawn. A local session object owns the platform handles, and the objects
 * declared after it are destroyed before it.
 */
#include "desktop/Window.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "desktop/AudioOut.hpp"
#include "desktop/InputMap.hpp"
#include "desktop/Joystick.hpp"
#include "desktop/Layout.hpp"
#include "desktop/ScenePass.hpp"
#include "desktop/UiView.hpp"
#include "engine/Engine.hpp"
#include "engine/FramePacer.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScript.hpp"

namespace desktop {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 24.0f;

// A variable set to the empty string counts as unset.
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Falls back in steps: the caller's focus point, then the camera's own position, and with no
// active camera the last focus, so the map stays where it was.
engine::Vec3 focus_of(const engine::Engine& engine, const WindowOptions& options, engine::Vec3 last) {
    const engine::GameObject* camera = active_camera(engine);
    if (!camera) return last;
    if (options.focus)
        if (auto p = options.focus(*camera)) return *p;
    return camera->position();
}

// The back buffer as it was drawn, top row first.
bool write_png(const std::filesystem::path& file, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Has to happen before the buffers are swapped, since the back buffer's content is undefined
    // afterwards.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // OpenGL hands over the bottom row first, so rows are swapped in pairs from the outside in:
    // with height 5, rows 0 and 4, then 1 and 3, while row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * stride),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                         pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride));
    // Opaque: the window has no transparency, whatever the buffer's alpha says.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return stbi_write_png(file.c_str(), width, height, 4, pixels.data(), static_cast<int>(stride)) != 0;
}

// Everything SDL and the GUI hold, released in reverse order however the run ends.
struct Session {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool gui = false;
    ~Session() {
        // The GUI goes first, because its OpenGL backend deletes objects that live in the context
        // destroyed just below.
        if (gui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Into the world's picture, under every widget: a popup or a full-screen ad
// covers the crosshair like everything else below it.
void draw_gui_pass(ImDrawList& list, const engine::Engine& engine) {
    for (const engine::GuiDraw& d : engine.gui_draws()) {
        const ImVec2 a{d.x, d.y};
        const ImVec2 b{d.x + d.width, d.y + d.height};
        // A dark rim one pixel wider on each side keeps the light box visible against a bright
        // background.
        list.AddRectFilled({a.x - 1, a.y - 1}, {b.x + 1, b.y + 1}, IM_COL32(0, 0, 0, 160));
        list.AddRectFilled(a, b, IM_COL32(255, 255, 255, 235));
    }
}

}  // namespace

std::optional<std::string> missing_display() {
    // Looks only at the environment; a display that is named but cannot be reached is found out by
    // SDL_Init later.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        return std::string("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
    return std::nullopt;
}

std::optional<int> play_in_window(engine::Engine& engine, const WindowOptions& options) {
    engine::Log& log = engine.log();
    if (auto why = missing_display()) {
        log.warning("desktop: " + *why + ", playing headless");
        return std::nullopt;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        log.warning(std::string("desktop: cannot open the display (") + SDL_GetError() + "), playing headless");
        // No Session exists yet to do this on return.
        SDL_Quit();
        return std::nullopt;
    }
    Session s;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (s.window) s.gl = SDL_GL_CreateContext(s.window);
    if (!s.window || !s.gl) {
        log.warning(std::string("desktop: cannot open a window (") + SDL_GetError() + "), playing headless");
        return std::nullopt;
    }
    SDL_GL_MakeCurrent(s.window, s.gl);
    // The loop paces itself by the wall clock; waiting for the screen as well would halve the rate.
    SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    s.gui = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    // Without this file the GUI uses its built-in font.
    if (std::filesystem::exists(kFontFile)) io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
    ImGui_ImplOpenGL3_Init("#version 130");
    log.info("desktop: window of " + std::to_string(options.width) + "x" + std::to_string(options.height) + " open");

    // After the session, so the device closes before SDL does.
    AudioOut sound(engine);

    engine::InputRecorder* const recorder = options.recorder;
    Layout layout;
    InputMap input_map(recorder);
    ScenePass view(options.view, log);
    UiView ui(recorder);
    Joystick stick(recorder);
    engine::Vec3 focus{0.0f};
    // Where the pointer is, from the window's own motion events: the GUI
    // library's backend asks the display for the global pointer, which under
    // a held button (a slider's drag) may not move at all.
    std::optional<ImVec2> pointer;
    int width = options.width;
    int height = options.height;
    SDL_GL_GetDrawableSize(s.window, &width, &height);
    // A first layout before the loop, so the events of the first pass have widgets to be tested
    // against.
    layout.compute(engine, width, height);
    if (options.touch) stick.place(layout, static_cast<float>(height), engine.input());

    // A frame never counts as shorter than a script's shortest step, so its
    // recording replays.
    engine::FramePacer pacer(engine::kShortestStep);
    bool running = true;
    int exit_code = 0;
    while (running) {
        const float dt = pacer.begin_frame();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_MOUSEWHEEL) view.zoom_by(static_cast<float>(event.wheel.y));
            if (event.type == SDL_MOUSEMOTION)
                pointer = ImVec2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
                pointer = ImVec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            // Leaving with the left button down keeps the pointer, so a drag goes on past the
            // window's edge. Otherwise the stored position is dropped, and the GUI backend's own
            // is used until the next mouse event.
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE &&
                !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK))
                pointer.reset();
            // The map is the window's own: the game never hears of M.
            if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_M && !event.key.repeat)
                view.toggle_full_map();
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The mouse-up may never arrive once another window has the focus, so the stick
                // and the held controls are let go here.
                stick.release(engine.input());
                ui.lift_all(engine);
            }
            // A finger on the joystick moves the player, and fires no gun.
            if (options.touch && stick.handle(event, layout, engine.input())) continue;
            // Only button events are tested against the widgets; a negative index from hit() means
            // there is none under the point.
            const bool press = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
            const bool over_ui =
                press && layout.hit(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) >= 0;
            const std::string_view action = input_map.handle(event, engine.input(), over_ui);
            if (!action.empty()) click_shortcut(engine, layout, action, recorder);
        }
        SDL_GL_GetDrawableSize(s.window, &width, &height);
        // Game code sees the screen's size (what a camera takes in): a replay needs it too.
        engine.device().screen_width = width;
        engine.device().screen_height = height;

        // Written after this pass's events and before the step that uses them, so a replay meets
        // inputs, screen size and step in the order the game did.
        if (recorder) {
            recorder->record_screen(width, height);
            recorder->record_frame(dt);
        }
        engine.frame(dt);
        if (engine.device().quit_requested) running = false;
        if (options.seconds && engine.time().unscaled_time() >= *options.seconds) running = false;

        // The step may have changed the widgets, and the window its size, so places are worked out
        // anew before anything is drawn or pressed.
        layout.compute(engine, width, height);
        if (options.touch) stick.place(layout, static_cast<float>(height), engine.input());
        // The font is loaded at 24 pixels and shown at a nominal 18: a layout scale of 1 gives a
        // factor of 0.75, and the clamp keeps text between 10.8 and 36 pixels.
        io.FontGlobalScale = std::clamp(layout.scale(), 0.6f, 2.0f) * 18.0f / kFontPixels;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // Has to sit between these two calls: the SDL backend writes MousePos in its NewFrame, and
        // ImGui::NewFrame reads it.
        if (pointer) io.MousePos = *pointer;
        ImGui::NewFrame();

        focus = focus_of(engine, options, focus);
        const float fw = static_cast<float>(width);
        const float fh = static_cast<float>(height);
        ImDrawList& world = *ImGui::GetBackgroundDrawList();
        view.prepare(engine, layout, focus, fw, fh, world);
        draw_gui_pass(world, engine);

        // One bare window covers the whole drawable, without padding or border, so positions
        // inside it equal the layout's pixels.
        ImGui::SetNextWindowPos({0.0f, 0.0f});
        ImGui::SetNextWindowSize({fw, fh});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        constexpr ImGuiWindowFlags kScreen =
            ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
            ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse;
        ImGui::Begin("##screen", nullptr, kScreen);
        // Once the run is over no press reaches the game: the last frame has been played.
        stick.draw(*ImGui::GetWindowDrawList());
        ui.draw(engine, layout, io.MousePos.x, io.MousePos.y, running);
        ImGui::End();
        ImGui::PopStyleVar(2);

        ImGui::Render();
        // The scene goes into the buffer first, and the GUI's draw data over it.
        view.render(width, height);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // When `running` turns false earlier in this pass, the frame is still drawn in full, and
        // its picture is taken before the swap.
        if (!running && !options.screenshot.empty()) {
            if (write_png(options.screenshot, width, height))
                log.info("desktop: screenshot written to " + options.screenshot.string());
            else {
                log.error("desktop: cannot write the screenshot to " + options.screenshot.string());
                // A picture that could not be written fails the run through its exit code; the
                // loop still ends in the usual way.
                exit_code = 1;
            }
        }
        SDL_GL_SwapWindow(s.window);
        pacer.end_frame(kFramesPerSecond);
    }
    if (recorder) recorder->finish();
    return exit_code;
}

}  // namespace desktop
