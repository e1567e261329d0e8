#pragma once

#include "joined_text.h"
#include "screen_parts.h"
#include "window_description.h"

#include <grix/scenario.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// Fine, the end screen: congratulations above the credits, and a looping line of messages.
// Its loading shows the credits screen first, so that Fine, once shown, lies above them.
// Its CHIUDI closes it, timers and all; the credits then become the active window with
// their CHIUDI focused.
namespace grix::ui::fine {

inline constexpr std::string_view kFirstMessage = "Ricordandoti che questo è solo un gioco...";

constexpr std::array kControls{
    kBanner,
    kBannerOutline,
    screenLabel("Label1", "THE END", {0, 2640, 11655, 2055}, kTeal, displayFont(48, true)),
    screenLabel("Label2", "Sei riuscito per la seconda volta ad hackerare il server",
                {1560, 4080, 8295, 1695}, {0x80, 0x40, 0x00}, displayFont(20.25, true)),
    screenLabel("Label4", grix::SiteDomain, {1440, 5640, 8415, 615}, {0x00, 0x00, 0xC0},
                displayFont(26.25, true)),
    closeButton({5400, 6600, 1095, 495}),
    screenLabel("frase", kFirstMessage, {0, 7560, 11655, 375}, {0xFF, 0x80, 0x00},
                displayFont(15.75, true)),
};

constexpr WindowDescription kWindow{
    .name = "Fine",
    .caption = "Fine  - Quorvane -",
    .clientWidth = 11595,
    .clientHeight = 9000,
    .background = SystemColour::TitleBarText,
    .frame = Frame::Screen,
    .controls = kControls,
    // Title-bar text is black on current desktops, where the blue and brown texts fade.
    // No background gives all four colours 3:1; white gives the least of them the most.
    .readableFallback = Rgb{0xFF, 0xFF, 0xFF},
};

// The label whose text the message cycle changes.
inline constexpr std::string_view kMessageLabel = "frase";

// One one-shot timer per row: when it fires it shows its text in `frase`, starts the timer
// named in `next` (which counts its full interval from then) and stops itself. Only the
// first row runs when Fine is created; Timer12 starts Timer1, not start, so the second
// message is seen in the first pass only.
struct CycleRow {
    std::string_view timer;
    int intervalMs;
    std::string_view text;
    std::string_view next;
};

inline constexpr std::string_view kSiteUrlBefore = "...";
inline constexpr std::string_view kSiteUrlAfter = " è un po'...";

inline constexpr std::array<CycleRow, 13> kMessageCycle{{
    {"start", 3500, "...non ti sembra comunque di esagerare ? ...", "Timer1"},
    {"Timer1", 2500, "Lo so che l'amministratore del server...", "Timer2"},
    {"Timer2", 2500, joinedText<kSiteUrlBefore, grix::SiteUrl, kSiteUrlAfter>, "Timer3"},
    {"Timer3", 2500, "...come dire...", "Timer4"},
    {"Timer4", 2500, "...TONTO, ma sempre con lui te la devi prendere?", "Timer5"},
    {"Timer5", 2500, "...Cambia server! Entra nel CyberSpazio...", "Timer6"},
    {"Timer6", 2500, "...e sbattiti un po' di più!...", "Timer7"},
    {"Timer7", 2500, "...La c'è un mondo intero da hackerare! ...", "Timer8"},
    {"Timer8", 2500, "...Quindi... dandoti appuntamento alla prossima lezione...", "Timer9"},
    {"Timer9", 2500, "...ti auguro buon divertimento...", "Timer10"},
    {"Timer10", 2500, "...Ciauz dai Vantomeri :)", "Timer11"},
    {"Timer11", 2500, "...quindi rincomincio!", "Timer12"},
    {"Timer12", 3500, kFirstMessage, "Timer1"},
}};

// The row running when Fine is created.
inline constexpr std::size_t kFirstRow = 0;

// The row whose timer the given row starts.
constexpr std::size_t successorRow(std::size_t row)
{
    for (std::size_t candidate = 0; candidate < kMessageCycle.size(); ++candidate) {
        if (kMessageCycle[candidate].timer == kMessageCycle[row].next) return candidate;
    }
    throw std::logic_error("the message cycle names a timer it does not have");
}

// One change of the message line: the row whose text it shows, and when it is due, in
// milliseconds from Fine's creation.
struct CycleChange {
    std::size_t row;
    std::int64_t dueMs;
};

// How far off its time line a change may come and the cycle still keep that line; less than
// the shortest interval, so the wait for the next change never reaches zero.
inline constexpr std::int64_t kMostCaughtUpMs = 500;

// The change the cycle starts with.
constexpr CycleChange firstChange()
{
    return {kFirstRow, kMessageCycle[kFirstRow].intervalMs};
}

// The change after `shown`, which came at `nowMs`. It is due one interval after `shown` was
// due, not after it came, so the few milliseconds each wake-up is late do not add up along
// the cycle. After a longer stall (a suspended machine) the cycle goes on from now instead
// of running its messages together to catch up.
constexpr CycleChange nextChange(CycleChange shown, std::int64_t nowMs)
{
    const std::size_t row = successorRow(shown.row);
    const std::int64_t offMs = nowMs - shown.dueMs;
    const bool onTheLine = offMs > -kMostCaughtUpMs && offMs < kMostCaughtUpMs;
    return {row, (onTheLine ? shown.dueMs : nowMs) + kMessageCycle[row].intervalMs};
}

} // namespace grix::ui::fine
