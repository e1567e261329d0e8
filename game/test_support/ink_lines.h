#pragma once

#include <fine_description.h>
#include <window_description.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Where a label's lines of text are inked, measured alike on both fronts: the Linux front
// writes what it shows into a file, and the Windows front's test compares its own with it.
namespace grix::looks {

// One line of ink: the rows from `top` to `bottom` and the columns from `left` to `right`,
// all inclusive.
struct InkLine {
    int top;
    int bottom;
    int left;
    int right;
};

// The lines in a rectangle (right and bottom exclusive): runs of rows with ink in them,
// each with its leftmost and rightmost inked column.
template <class IsInk>
std::vector<InkLine> inkLines(int left, int top, int right, int bottom, IsInk isInk)
{
    std::vector<InkLine> lines;
    bool inRun = false;
    for (int y = top; y < bottom; ++y) {
        int first = right;
        int last = left - 1;
        for (int x = left; x < right; ++x) {
            if (!isInk(x, y)) continue;
            if (x < first) first = x;
            last = x;
        }
        const bool inked = last >= first;
        if (inked && !inRun) lines.push_back({y, y, first, last});
        if (inked) {
            InkLine& line = lines.back();
            line.bottom = y;
            if (first < line.left) line.left = first;
            if (last > line.right) line.right = last;
        }
        inRun = inked;
    }
    return lines;
}

// The texts a label's lines are compared in: every text of the cycle for the end screen's
// message line (its first comes back at the cycle's end), else the one it shows.
inline std::vector<std::string> comparedTexts(const grix::ui::WindowDescription& description,
                                              const grix::ui::Control& row,
                                              const std::string& shown)
{
    namespace fine = grix::ui::fine;
    if (description.name != fine::kWindow.name || row.name != fine::kMessageLabel) return {shown};
    std::vector<std::string> texts;
    for (const fine::CycleRow& step : fine::kMessageCycle)
        texts.emplace_back(step.text);
    return texts;
}

// One label's text and its lines' left and right ink edges, as one line of the file:
//   WINDOW.LABEL<tab>TEXT<tab>LEFT RIGHT LEFT RIGHT...
inline std::string labelRecord(std::string_view label, std::string_view text,
                               const std::vector<InkLine>& lines)
{
    std::string record = std::string(label) + '\t' + std::string(text) + '\t';
    for (const InkLine& line : lines)
        record += std::to_string(line.left) + ' ' + std::to_string(line.right) + ' ';
    return record;
}

// The edges the file gives for the label showing the text, left and right of each line in
// turn; empty when the file has no such record.
inline std::vector<int> recordedEdges(const std::string& file, std::string_view label,
                                      std::string_view text)
{
    const std::string key = std::string(label) + '\t' + std::string(text) + '\t';
    std::istringstream records(file);
    std::string record;
    while (std::getline(records, record)) {
        if (record.compare(0, key.size(), key) != 0) continue;
        std::istringstream numbers(record.substr(key.size()));
        std::vector<int> edges;
        for (int edge; numbers >> edge;)
            edges.push_back(edge);
        return edges;
    }
    return {};
}

} // namespace grix::looks
