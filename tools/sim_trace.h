#pragma once
// The simulator's frame trace: one JSON line a frame with the session's
// counters, its object list and what it told the player. Shared by `sim`
// and the tests that compare games run side by side with their solo runs.
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "drips.h"
#include "game_control.h"
#include "game_object.h"
#include "lift.h"
#include "player.h"
#include "sim_json.h"

namespace sim {

// What the game told the player during the current frame.
struct FrameNews {
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> boxes;
};
// Which extra fields an object's class adds. Worked out once for each class
// (a few casts) and then found by its type alone, as every frame lists the
// same few classes again.
enum class Extra { None, Player, Lift, Emitter };

inline Extra ExtraOf(Game_Object* o) {
    static std::vector<std::pair<const std::type_info*, Extra>> known;
    const std::type_info* type = &typeid(*o);
    for (const auto& k : known)
        if (k.first == type) return k.second;
    Extra extra = Extra::None;
    if (dynamic_cast<GO_Player*>(o)) extra = Extra::Player;
    else if (dynamic_cast<GO_Lift*>(o)) extra = Extra::Lift;
    else if (dynamic_cast<GO_Kaplya_Emiter*>(o)) extra = Extra::Emitter;
    known.emplace_back(type, extra);
    return extra;
}

inline void AppendObject(std::string& out, Game_Object* o) {
    out += "{\"class\":";
    sim::AppendJsonString(out, o->ClassName());
    out += ",\"x\":";
    sim::AppendFloat(out, o->x);
    out += ",\"y\":";
    sim::AppendFloat(out, o->y);
    out += ",\"vx\":";
    sim::AppendFloat(out, o->vx);
    out += ",\"vy\":";
    sim::AppendFloat(out, o->vy);
    out += ",\"state\":";
    sim::AppendInt(out, o->state);
    out += ",\"frame\":";
    sim::AppendFloat(out, o->frame);
    out += ",\"kind\":";
    sim::AppendInt(out, o->kind);
    out += ",\"width\":";
    sim::AppendInt(out, o->width);
    out += ",\"height\":";
    sim::AppendInt(out, o->height);
    out += ",\"linkId\":";
    sim::AppendInt(out, o->linkId);
    switch (ExtraOf(o)) {
        case Extra::Player:
            out += ",\"bLiftUse\":";
            sim::AppendInt(out, static_cast<GO_Player*>(o)->bLiftUse);
            break;
        case Extra::Lift:
            out += ",\"fWait\":";
            sim::AppendFloat(out, static_cast<GO_Lift*>(o)->fWait);
            out += ",\"fDist\":";
            sim::AppendFloat(out, static_cast<GO_Lift*>(o)->fDist);
            break;
        case Extra::Emitter:
            out += ",\"fDropTime\":";
            sim::AppendFloat(out, static_cast<GO_Kaplya_Emiter*>(o)->fDropTime);
            break;
        case Extra::None: break;
    }
    out += '}';
}

// One line of the trace: the session after a frame, and what it told the
// player in it.
inline void AppendTraceLine(std::string& out, const Game_Session& g, const FrameNews& news, long long frame, double dt) {
    const Game_Control* pGameControl = g.pGameControl;
    out += "{\"frame\":";
    sim::AppendInt(out, frame);
    out += ",\"dt\":";
    sim::AppendDouble(out, dt);
    out += ",\"mode\":";
    sim::AppendInt(out, g.nGameMode);
    out += ",\"level\":";
    sim::AppendInt(out, g.nLevel);
    out += ",\"lives\":";
    sim::AppendInt(out, g.nLives);
    out += ",\"score\":";
    sim::AppendInt(out, g.nScore);
    out += ",\"keysTaken\":";
    sim::AppendInt(out, pGameControl ? pGameControl->nKeysTaken : 0);
    out += ",\"keys\":";
    sim::AppendInt(out, pGameControl ? pGameControl->nKeys : 0);
    out += ",\"gameOverTime\":";
    sim::AppendDouble(out, g.fGameOverTime);
    out += ",\"bannerTime\":";
    sim::AppendDouble(out, g.fBannerTime);
    out += ",\"pauseTime\":";
    sim::AppendDouble(out, g.fPauseTime);
    out += ",\"status\":";
    sim::AppendJsonString(out, pGameControl ? std::string_view(pGameControl->StatusText) : std::string_view());
    out += ",\"objects\":[";
    if (pGameControl)
        for (int i = 0; i < pGameControl->Count(); ++i) {
            if (i) out += ',';
            AppendObject(out, static_cast<Game_Object*>(pGameControl->At(i)));
        }
    out += "],\"log\":[";
    for (size_t i = 0; i < news.log.size(); ++i) {
        if (i) out += ',';
        sim::AppendJsonString(out, news.log[i]);
    }
    out += "],\"boxes\":[";
    for (size_t i = 0; i < news.boxes.size(); ++i) {
        if (i) out += ',';
        out += "{\"caption\":";
        sim::AppendJsonString(out, news.boxes[i].first);
        out += ",\"text\":";
        sim::AppendJsonString(out, news.boxes[i].second);
        out += '}';
    }
    out += "]}\n";
}


}  // namespace sim
