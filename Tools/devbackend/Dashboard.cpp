/*
 * Builds the development page as one HTML text, with tables and two SVG charts drawn here, so that
 * the browser needs no script. RenderDashboard first reads what it needs from the store, then
 * writes the sections in page order, calling a helper for each chart. The chart helpers share the
 * size constants, and Axes and Y must agree on them for the points to match the axis labels. Keys,
 * names and dates from the store go through EscapeHtml on their way into the page.
 */
#include "Tools/devbackend/Dashboard.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Tools/devbackend/BackendStore.h"
#include "Tools/devbackend/Html.h"

namespace DevBackend {
namespace {

constexpr int LISTED_SESSIONS = 200;
constexpr int CHARTED_DAYS = 30;
// The chart takes its sessions from the listed ones, so a value above LISTED_SESSIONS would add
// nothing.
constexpr int CHARTED_SESSIONS = 100;
constexpr int CHART_WIDTH = 640;
constexpr int CHART_HEIGHT = 180;
// Free space around the plot, which leaves 180 - 2 * 30 = 120 units of height for values.
constexpr int MARGIN = 30;

// The class names are those written by the code below. The legends repeat the chart colours in
// style attributes, so a colour has to change in both places. The server's content policy allows
// inline styles, which this block and those attributes depend on.
const char* const STYLE = R"css(
body { font-family: sans-serif; margin: 1.5em; color: #222; background: #fbf8f3; }
h1 { font-size: 1.4em; } h2 { font-size: 1.1em; margin-top: 1.5em; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { border-bottom: 1px solid #ddd; padding: 0.25em 0.6em; text-align: left; }
td.n { text-align: right; } code { font-size: 0.95em; }
svg { background: #fff; border: 1px solid #ddd; }
.sessions { fill: #7b5ea7; } .wins { fill: #e0a030; }
.fps { stroke: #7b5ea7; fill: none; stroke-width: 2; } .fps-no-ads { stroke: #3a9a6a; fill: none; stroke-width: 1.5; stroke-dasharray: 4 3; }
.axis { stroke: #999; } .label { font-size: 10px; fill: #555; }
.legend span { display: inline-block; width: 0.8em; height: 0.8em; margin: 0 0.3em 0 1em; }
)css";

std::string EventsText(const std::string& json) {
    // With exceptions turned off, unreadable text gives a value that is not an object, so the cell
    // stays empty and the page is still built. {"a": 3, "b": 1} becomes "a 3, b 1".
    const auto events = nlohmann::json::parse(json, nullptr, false);
    if (!events.is_object() || events.empty()) return "";
    std::string text;
    for (const auto& [name, count] : events.items()) {
        if (!text.empty()) text += ", ";
        text += EscapeHtml(name) + " " + count.dump();
    }
    return text;
}

// The vertical axis runs from y 30 to 150 at x 30, the horizontal one from there to x 630. The top
// label stands level with the axis end, where Y puts a value equal to top.
void Axes(std::ostringstream& svg, int top) {
    svg << "<line class=\"axis\" x1=\"" << MARGIN << "\" y1=\"" << MARGIN << "\" x2=\"" << MARGIN << "\" y2=\""
        << CHART_HEIGHT - MARGIN << "\"/><line class=\"axis\" x1=\"" << MARGIN << "\" y1=\"" << CHART_HEIGHT - MARGIN
        << "\" x2=\"" << CHART_WIDTH - 10 << "\" y2=\"" << CHART_HEIGHT - MARGIN << "\"/>"
        << "<text class=\"label\" x=\"4\" y=\"" << MARGIN + 4 << "\">" << top << "</text>"
        << "<text class=\"label\" x=\"4\" y=\"" << CHART_HEIGHT - MARGIN << "\">0</text>";
}

// SVG counts y downwards, so larger values get a smaller result: with a top of 10, 0 gives 150, 5
// gives 90 and 10 gives 30. The plot height is a double, which keeps the division from being cut
// to whole numbers, and max avoids dividing by zero.
double Y(int value, int top) {
    const double plot = CHART_HEIGHT - 2 * MARGIN;
    return CHART_HEIGHT - MARGIN - plot * value / std::max(top, 1);
}

std::string DaysChart(const std::vector<DayRow>& days) {
    std::ostringstream svg;
    // Starts at 1 so that an empty list still has a scale.
    int top = 1;
    for (const auto& d : days) top = std::max(top, d.sessions);
    svg << "<svg id=\"days-chart\" role=\"img\" width=\"" << CHART_WIDTH << "\" height=\"" << CHART_HEIGHT
        << "\" viewBox=\"0 0 " << CHART_WIDTH << ' ' << CHART_HEIGHT << "\"><title>Sessions and wins per day</title>";
    Axes(svg, top);
    // Shares 600 units among the days: 30 days get 20 each and bars 8 wide. A single day would get
    // a bar of 240, hence the limit of 24. max avoids dividing by zero for an empty list.
    const double slot = static_cast<double>(CHART_WIDTH - MARGIN - 10) / std::max<size_t>(days.size(), 1);
    const double bar = std::min(slot * 0.4, 24.0);
    // Up to 12 days are all labelled. Beyond that the division rounds up, so no more than 12
    // labels are drawn: 30 days give 41 / 12 = 3, a label on every third day.
    const size_t labelEvery = days.size() > 12 ? (days.size() + 11) / 12 : 1;
    for (size_t i = 0; i < days.size(); ++i) {
        const auto& d = days[i];
        const std::string day = EscapeHtml(d.day);
        // Centres the pair of bars in its slot: the first ends at the middle and the second starts
        // there. With 30 days the first slot is 30 to 50, and its bars cover 32 to 40 and 40 to
        // 48.
        const double x = MARGIN + slot * i + slot / 2 - bar;
        svg << "<rect class=\"sessions\" x=\"" << x << "\" y=\"" << Y(d.sessions, top) << "\" width=\"" << bar
            << "\" height=\"" << CHART_HEIGHT - MARGIN - Y(d.sessions, top) << "\"><title>" << day << ": " << d.sessions
            << " sessions</title></rect>";
        svg << "<rect class=\"wins\" x=\"" << x + bar << "\" y=\"" << Y(d.wins, top) << "\" width=\"" << bar
            << "\" height=\"" << CHART_HEIGHT - MARGIN - Y(d.wins, top) << "\"><title>" << day << ": " << d.wins
            << " wins</title></rect>";
        // substr(5) cuts the year and its dash, leaving "MM-DD". It throws on a text shorter than
        // five characters, so days must come in the store's format.
        if (i % labelEvery == 0)
            svg << "<text class=\"label\" x=\"" << x - 6 << "\" y=\"" << CHART_HEIGHT - MARGIN + 14 << "\">"
                << EscapeHtml(d.day.substr(5)) << "</text>";
    }
    svg << "</svg>";
    return svg.str();
}

// Takes its own copy because it reverses the list, which arrives newest first.
std::string FpsChart(std::vector<SessionRow> sessions) {
    std::reverse(sessions.begin(), sessions.end());  // oldest first, left to right
    // The scale reaches at least 60, so low rates look low: 30 is drawn at half height, and only a
    // rate above 60 stretches the chart.
    int top = 60;
    for (const auto& s : sessions) top = std::max({top, s.fps, s.fpsNoAds});
    // The points of both lines are gathered apart while the circles are written, so one pass over
    // the sessions serves all three.
    std::ostringstream svg, fps, fpsNoAds;
    svg << "<svg id=\"fps-chart\" role=\"img\" width=\"" << CHART_WIDTH << "\" height=\"" << CHART_HEIGHT
        << "\" viewBox=\"0 0 " << CHART_WIDTH << ' ' << CHART_HEIGHT << "\"><title>Frame rates</title>";
    Axes(svg, top);
    // Spreads the points over 590 units, with one gap fewer than there are points: 100 sessions
    // lie about 5.96 apart, from x 35 to 625. Counting at least 2 keeps the divisor from being 0
    // for a single session, or wrapping round for none.
    const double step = static_cast<double>(CHART_WIDTH - MARGIN - 20) / (std::max<size_t>(sessions.size(), 2) - 1);
    for (size_t i = 0; i < sessions.size(); ++i) {
        const double x = MARGIN + 5 + step * i;
        fps << x << ',' << Y(sessions[i].fps, top) << ' ';
        fpsNoAds << x << ',' << Y(sessions[i].fpsNoAds, top) << ' ';
        svg << "<circle class=\"sessions\" r=\"2.5\" cx=\"" << x << "\" cy=\"" << Y(sessions[i].fps, top)
            << "\"><title>" << EscapeHtml(sessions[i].key) << ": " << sessions[i].fps << " fps</title></circle>";
    }
    // A single session gives lines of one point, which show nothing; its circle is still visible.
    if (!sessions.empty())
        svg << "<polyline class=\"fps\" points=\"" << fps.str() << "\"/><polyline class=\"fps-no-ads\" points=\""
            << fpsNoAds.str() << "\"/>";
    svg << "</svg>";
    return svg.str();
}

}  // namespace

std::string RenderDashboard(BackendStore& store) {
    // Each of these calls takes the store's lock by itself, so a session that arrives in between
    // can appear in one part of the page and not in another.
    const int total = store.SessionCount();
    const auto sessions = store.RecentSessions(LISTED_SESSIONS);
    const auto days = store.Days(CHARTED_DAYS);
    const auto promos = store.Promos();

    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Potion Shop development "
            "backend</title><style>"
         << STYLE << "</style></head><body>\n<h1>Potion Shop development backend</h1>\n";
    page << "<p id=\"total\">" << total << " sessions stored";
    // With 250 stored this reads "250 sessions stored, the latest 200 listed."; up to 200 the
    // second part is left out.
    if (total > static_cast<int>(sessions.size())) page << ", the latest " << sessions.size() << " listed";
    page << ".</p>\n";

    page << "<h2>Sessions and wins per day</h2>\n<p class=\"legend\"><span class=\"sessions\" "
            "style=\"background:#7b5ea7\"></span>sessions<span style=\"background:#e0a030\"></span>wins</p>\n"
         << DaysChart(days) << "\n";
    // The list is newest first, so its front holds the latest sessions. min keeps the end inside
    // the list when there are fewer than 100.
    const std::vector<SessionRow> charted(sessions.begin(),
                                          sessions.begin() + std::min<size_t>(sessions.size(), CHARTED_SESSIONS));
    page << "<h2>Frame rates of the latest sessions</h2>\n<p class=\"legend\"><span style=\"background:#7b5ea7\">"
            "</span>fps<span style=\"background:#3a9a6a\"></span>fps without advertisements</p>\n"
         << FpsChart(charted) << "\n";

    page << "<h2>Sessions</h2>\n";
    if (sessions.empty()) {
        page << "<p id=\"no-sessions\">No sessions stored yet.</p>\n";
    } else {
        page << "<table id=\"sessions\"><thead><tr><th>key</th><th>date (UTC)</th><th>games</th><th>wins</th>"
                "<th>losses</th><th>fps</th><th>fps no ads</th><th>fps ads</th><th>events</th></tr></thead><tbody>\n";
        // The cells follow the header written above, so a new column needs a change in both.
        for (const auto& s : sessions)
            page << "<tr><td class=\"key\"><code>" << EscapeHtml(s.key) << "</code></td><td>"
                 << EscapeHtml(s.receivedAt) << "</td><td class=\"n\">" << s.games << "</td><td class=\"n\">" << s.wins
                 << "</td><td class=\"n\">" << s.losses << "</td><td class=\"n\">" << s.fps << "</td><td class=\"n\">"
                 << s.fpsNoAds << "</td><td class=\"n\">" << s.fpsAds << "</td><td>" << EventsText(s.events)
                 << "</td></tr>\n";
        page << "</tbody></table>\n";
    }

    // Unlike the sessions table, this one is written even when there are no promos, with just its
    // header.
    page << "<h2>Cross-promotion</h2>\n<table id=\"promos\"><thead><tr><th>video id</th><th>game</th><th>name</th>"
            "<th>video</th><th>requests</th><th>displays</th><th>clicks</th></tr></thead><tbody>\n";
    for (const auto& p : promos)
        page << "<tr><td class=\"n\">" << p.promo.videoId << "</td><td>" << EscapeHtml(p.promo.gameKey) << "</td><td>"
             << EscapeHtml(p.promo.name) << "</td><td>" << EscapeHtml(p.promo.video) << "</td><td class=\"n\">"
             << p.requests << "</td><td class=\"n\">" << p.displays << "</td><td class=\"n\">" << p.clicks
             << "</td></tr>\n";
    page << "</tbody></table>\n</body></html>\n";
    return page.str();
}

}  // namespace DevBackend
