#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class Button;
class GameObject;
class Text;

// The mediation debugger: the SDK's state and, per advertisement unit, its format, unit id and
// state, above everything else until closed. Unit ids belong to the maker's account and the
// debugger is reachable from a shipped game, so they are shown masked (MaskedSecret).
class TestAdDebugger {
public:
    struct Row {
        std::string format, unitId, state;
    };

    void Open(std::function<void()> onClose);
    void Close();
    // Rewrites the lines while shown.
    void Refresh(const std::string& status, const std::vector<Row>& rows);
    bool shown() const;
    Button* closeButton() const { return shown() ? _close.get() : nullptr; }
    // The text of the unit list as last written.
    std::string listing() const;

private:
    std::function<void()> _onClose;
    Ref<GameObject> _canvas;
    Ref<Button> _close;
    Ref<Text> _status;
    Ref<Text> _list;
};

}  // namespace Engine
