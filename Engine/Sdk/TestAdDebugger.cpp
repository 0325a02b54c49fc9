/*
 * Draws the mediation debugger's page, built at the first Open and then only switched on and off.
 * The owner pushes the text in: TestAdNetwork calls Refresh when it opens the page and in each
 * update while it is shown.
 */
#include "Engine/Sdk/TestAdDebugger.h"

#include "Engine/Core/Secret.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/TestAdWidgets.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Engine {

namespace W = TestAdWidgets;

void TestAdDebugger::Open(std::function<void()> onClose) {
    _onClose = std::move(onClose);
    if (!_canvas) {
        GameObject& canvas = W::MakeCanvas("TestAdDebugger", 1010);
        _canvas = Ref<GameObject>(&canvas);
        GameObject& back = W::Fill(canvas, "Backdrop", {0, 0}, {1, 1}, {0.06f, 0.07f, 0.1f, 0.96f}, true).gameObject();
        W::Label(back, "Title", "Mediation Debugger", {0.5f, 1}, {0, -220}, {1000, 150}, 96, {1, 0.82f, 0.2f, 1});
        _status = Ref<Text>(&W::Label(back, "Status", "", {0.5f, 1}, {0, -480}, {1100, 300}, 56, {1, 1, 1, 1}, TextAnchor::UpperLeft));
        _list = Ref<Text>(&W::Label(back, "Units", "", {0.5f, 0.5f}, {0, -120}, {1100, 1300}, 52, {1, 1, 1, 1}, TextAnchor::UpperLeft));
        _list->bestFit(false);
        _status->bestFit(false);
        _close = Ref<Button>(&W::MakeButton(back, "Close", "Close", {0.5f, 0}, {0, 260}, {600, 200}, {0.3f, 0.35f, 0.5f, 1}, 84));
        // The button only calls the owner's _onClose; the page goes away when the owner calls
        // Close().
        _close->onClick.AddListener([this] {
            if (_onClose) _onClose();
        });
    }
    _canvas->SetActive(true);
}

void TestAdDebugger::Close() {
    if (_canvas) _canvas->SetActive(false);
}

void TestAdDebugger::Refresh(const std::string& status, const std::vector<Row>& rows) {
    // The text widgets exist only once Open has built them, so this test also keeps a call before
    // the first Open from using empty references.
    if (!shown()) return;
    _status->text(status);
    std::string list;
    for (const Row& row : rows) list += row.format + "\n  " + (row.unitId.empty() ? "(no unit id)" : MaskedSecret(row.unitId)) + "\n  " + row.state + "\n\n";
    if (rows.empty()) list = "No advertisement unit created yet";
    _list->text(list);
}

bool TestAdDebugger::shown() const { return _canvas && _canvas->activeSelf(); }

// The list keeps its text after Close; before the first Open there is no list and the answer is
// empty.
std::string TestAdDebugger::listing() const { return _list ? _list->text() : ""; }

}  // namespace Engine
