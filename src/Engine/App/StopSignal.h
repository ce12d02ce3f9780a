// The user's request to stop the game from outside: SIGINT (Ctrl-C) and SIGTERM (a closing session, a
// service manager, kill). Caught, it ends a run the way closing its window does, in every mode: the frame
// loops stop before their next frame, commit and the game exits with status 0. A second signal of the
// same kind is not caught and ends the process at once, for a run that does not stop.
#pragma once

namespace Engine {

class StopSignal {
public:
    // Catches both signals from now on. Done before the window opens, the window system leaves them to us.
    static void Install();
    // Whether a stop was asked for since Install (or the last Clear).
    static bool Requested();
    // Forgets a stop asked for: for a test that asks for one.
    static void Clear();
    // What the signal handler does; also for a test, without sending a signal.
    static void Request();
};

} // namespace Engine
