// Prints the usual console table and keeps each benchmark's figures so a
// program can print its own summary lines at the end. With repetitions, the
// fastest repetition is kept: the one least disturbed by the rest of the machine.
// Counters are kept from that repetition too, and each counter's largest value
// over all repetitions besides, so an allocation made in any of them shows.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedRealTime();
            for (const auto& [counter, c] : r.counters) {
                auto [at, fresh] = most_[name].try_emplace(counter, c.value);
                if (!fresh && at->second < c.value) at->second = c.value;
            }
            if (ns_.count(name) && ns_[name] <= t) continue;
            ns_[name] = t;
            for (const auto& [counter, c] : r.counters) counters_[name][counter] = c.value;
        }
    }
    // Time per iteration in ns, or -1 when the benchmark did not run.
    double time(const std::string& bench) const {
        auto it = ns_.find(bench);
        return it == ns_.end() ? -1.0 : it->second;
    }
    double counter(const std::string& bench, const std::string& name) const {
        auto it = counters_.find(bench);
        if (it == counters_.end()) return -1.0;
        auto c = it->second.find(name);
        return c == it->second.end() ? -1.0 : c->second;
    }
    // The largest value the counter took over the repetitions, or -1.
    double most(const std::string& bench, const std::string& name) const {
        auto it = most_.find(bench);
        if (it == most_.end()) return -1.0;
        auto c = it->second.find(name);
        return c == it->second.end() ? -1.0 : c->second;
    }
    double ratio(const std::string& a, const std::string& b) const {
        const double ta = time(a), tb = time(b);
        return ta < 0 || tb <= 0 ? -1.0 : ta / tb;
    }

private:
    std::map<std::string, double> ns_;
    std::map<std::string, std::map<std::string, double>> counters_;
    std::map<std::string, std::map<std::string, double>> most_;
};

// How a figure stands against its goal, for the summary lines.
inline const char* verdict(bool met) { return met ? "met" : "not met"; }
