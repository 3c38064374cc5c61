#pragma once
// The simulator's frame trace: one JSON line a frame with the session's
// counters, its object list (each object's own trace fields) and what it
// told the player. Shared by `sim` and the tests that compare games run side
// by side with their solo runs.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_control.h"
#include "game_object.h"
#include "sim_json.h"
#include "trace_fields.h"

namespace sim {

// What the game told the player during the current frame.
struct FrameNews {
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> boxes;
};
// Writes an object's trace fields as JSON members, in the order it lists them.
class JsonFields : public TraceFields {
public:
    explicit JsonFields(std::string& out) : out_(out) {}
    void Int(std::string_view name, long long value) override {
        Name(name);
        AppendInt(out_, value);
    }
    void Float(std::string_view name, float value) override {
        Name(name);
        AppendFloat(out_, value);
    }

private:
    // ,"name": in one append (a name is a field's, never longer than a
    // line of code).
    void Name(std::string_view name) {
        char key[64];
        if (name.size() + 4 > sizeof key) {
            out_.append(",\"").append(name).append("\":");
            return;
        }
        key[0] = ',';
        key[1] = '"';
        std::memcpy(key + 2, name.data(), name.size());
        key[name.size() + 2] = '"';
        key[name.size() + 3] = ':';
        out_.append(key, name.size() + 4);
    }
    std::string& out_;
};

inline void AppendObject(std::string& out, const Game_Object* o) {
    out += "{\"class\":";
    AppendJsonString(out, o->ClassName());
    JsonFields fields(out);
    o->ListTraceFields(fields);
    out += '}';
}

// One line of the trace: the session after a frame, and what it told the
// player in it.
inline void AppendTraceLine(std::string& out, const Game_Session& g, const FrameNews& news, long long frame,
                            double dt) {
    const Game_Control* pGameControl = g.pGameControl;
    out += "{\"frame\":";
    AppendInt(out, frame);
    out += ",\"dt\":";
    AppendDouble(out, dt);
    out += ",\"mode\":";
    AppendInt(out, g.nGameMode);
    out += ",\"level\":";
    AppendInt(out, g.nLevel);
    out += ",\"lives\":";
    AppendInt(out, g.nLives);
    out += ",\"score\":";
    AppendInt(out, g.nScore);
    out += ",\"keysTaken\":";
    AppendInt(out, pGameControl ? pGameControl->nKeysTaken : 0);
    out += ",\"keys\":";
    AppendInt(out, pGameControl ? pGameControl->nKeys : 0);
    out += ",\"gameOverTime\":";
    AppendDouble(out, g.fGameOverTime);
    out += ",\"bannerTime\":";
    AppendDouble(out, g.fBannerTime);
    out += ",\"pauseTime\":";
    AppendDouble(out, g.fPauseTime);
    out += ",\"status\":";
    AppendJsonString(out, pGameControl ? std::string_view(pGameControl->StatusText) : std::string_view());
    out += ",\"objects\":[";
    if (pGameControl)
        for (int i = 0; i < pGameControl->Count(); ++i) {
            if (i) out += ',';
            AppendObject(out, static_cast<Game_Object*>(pGameControl->At(i)));
        }
    out += "],\"log\":[";
    for (size_t i = 0; i < news.log.size(); ++i) {
        if (i) out += ',';
        AppendJsonString(out, news.log[i]);
    }
    out += "],\"boxes\":[";
    for (size_t i = 0; i < news.boxes.size(); ++i) {
        if (i) out += ',';
        out += "{\"caption\":";
        AppendJsonString(out, news.boxes[i].first);
        out += ",\"text\":";
        AppendJsonString(out, news.boxes[i].second);
        out += '}';
    }
    out += "]}\n";
}

}  // namespace sim
