// A component that writes each call-in it receives into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Scene.h"

namespace Testing {

// A static local of an inline function is one object for the whole program, so all test files
// share this journal. It keeps its entries until someone clears it.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Engine::Component {
public:
    std::string label;
    bool switchOffOnCreate = false;
    std::function<void(Recorder&)> onCreate;

    // Uses the label as it is at the time of the call: "a" gives "a.Create", a label not yet set
    // gives ".Create".
    void Note(const char* what) { Journal().push_back(label + "." + what); }
    void OnCreate() override {
        Note("Create");
        if (onCreate) onCreate(*this);
        // Comes after the note, so the journal shows the creation even though OnEnable will not
        // follow.
        if (switchOffOnCreate) GetSceneObject().SetActive(false);
    }
    void OnEnable() override { Note("Enable"); }
    void OnDisable() override { Note("Disable"); }
    void OnFirstFrame() override { Note("FirstFrame"); }
    void OnFrame() override { Note("Frame"); }
    void OnLateFrame() override { Note("LateFrame"); }
    void OnPhysicsStep() override { Note("Physics"); }
    void OnDestroy() override { Note("Destroy"); }
};

} // namespace Testing
