// The class of a game mode as a value: what SetGameMode is asked for and what OnGameModeChanged tells.
// Any class can be named, so a wrong one is refused by the manager with a message instead of at compile time.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Brackwater::Manager {

class GameModeBase;

class GameModeType {
public:
    // Names no class.
    GameModeType() = default;

    template <class T> static GameModeType Of() {
        return GameModeType(typeid(T),
                            std::is_base_of_v<GameModeBase, T> && !std::is_same_v<GameModeBase, T>);
    }
    // The exact class of a live mode.
    static GameModeType Of(const GameModeBase& mode);

    explicit operator bool() const { return _type != nullptr; }
    // A strict subclass of GameModeBase.
    bool IsGameMode() const { return _isGameMode; }
    // Exactly this class: a mode of a subclass does not match.
    bool Matches(const GameModeBase& mode) const;
    // Dotted full name, e.g. "Brackwater.Manager.ActionMode"; empty when it names no class.
    std::string FullName() const;

    friend bool operator==(const GameModeType& a, const GameModeType& b) {
        return a._type == b._type || (a._type && b._type && *a._type == *b._type);
    }

private:
    GameModeType(const std::type_info& type, bool isGameMode) : _type(&type), _isGameMode(isGameMode) {}

    const std::type_info* _type = nullptr;
    bool _isGameMode = false;
};

} // namespace Brackwater::Manager
