#pragma once
// The order in which hooks ran, one line "label:hook" each.
#include <algorithm>
#include <string>
#include <vector>

namespace lc_test {

struct Journal {
    std::vector<std::string> lines;

    void add(std::string line) { lines.push_back(std::move(line)); }
    void clear() { lines.clear(); }
    // Position of the first line equal to `line`, -1 when absent.
    int indexOf(const std::string& line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    int lastIndexOf(const std::string& line) const {
        for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
            if (lines[static_cast<size_t>(i)] == line) return i;
        return -1;
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    bool has(const std::string& line) const { return indexOf(line) >= 0; }
    // Lines ending in ":<hook>", in order.
    std::vector<std::string> ofHook(const std::string& hook) const {
        std::vector<std::string> out;
        const std::string suffix = ":" + hook;
        for (const auto& l : lines)
            if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l);
        return out;
    }
};

}  // namespace lc_test
