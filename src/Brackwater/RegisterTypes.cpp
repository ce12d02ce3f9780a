#include "Brackwater/RegisterTypes.h"

#include "Brackwater/Level.h"
#include "Brackwater/Manager/ActionButton.h"
#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/CameraManager.h"
#include "Brackwater/Manager/FailureCam.h"
#include "Brackwater/Manager/GameCam.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/GameModeManager.h"
#include "Brackwater/Manager/InputManager.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/Manager/ShopMode.h"
#include "Brackwater/Manager/SuccessCam.h"
#include "Brackwater/Manager/TransitionManager.h"
#include "Brackwater/Manager/TutorialManager.h"
#include "Brackwater/Manager/UIManager.h"
#include "Brackwater/Manager/VirtualCameraConfigs.h"
#include "Brackwater/MoneyUI.h"
#include "Brackwater/Settings/GameSettings.h"
#include "Brackwater/Settings/PlayerSettings.h"
#include "Brackwater/Settings/SoundCues.h"
#include "Brackwater/Tutorial.h"
#include "Brackwater/UI/GameUI.h"
#include "Brackwater/UI/HomeUI.h"
#include "Brackwater/UI/LevelCompletedUI.h"
#include "Brackwater/UI/LevelFailedUI.h"
#include "Brackwater/UI/SettingSwitch.h"
#include "Brackwater/UI/Tutorial/DragTutorial.h"
#include "Brackwater/UI/Tutorial/SlideTutorial.h"
#include "Brackwater/UI/Tutorial/TapTutorial.h"
#include "Brackwater/Utility/AspectRatioFitter.h"
#include "Brackwater/Utility/AspectRatioFitterVirtualCamera.h"
#include "Brackwater/Utility/CameraAnchor.h"
#include "Brackwater/Utility/ConfettiSpot.h"
#include "Brackwater/Utility/EnemyDeathRelay.h"
#include "Brackwater/Utility/Events/GameEvent.h"
#include "Brackwater/Utility/Events/GameEventListener.h"
#include "Brackwater/Utility/Events/LevelEventRaiser.h"
#include "Brackwater/Utility/FieldOfView.h"
#include "Brackwater/Utility/FloatingText.h"
#include "Brackwater/Utility/FloatingTextSpawner.h"
#include "Brackwater/Utility/HealthBar.h"
#include "Brackwater/Utility/Logger.h"
#include "Brackwater/Utility/LookAtMainCamera.h"
#include "Brackwater/Utility/MoneyFly.h"
#include "Brackwater/Utility/RagdollSwitcher.h"
#include "Brackwater/Utility/Stack/CoinStackDisplay.h"
#include "Brackwater/Utility/Stack/MyStack.h"
#include "Brackwater/Utility/Stack/Stackable.h"
#include "Brackwater/Utility/TrajectoryDrawer.h"
#include "Brackwater/Utility/TriggerHandler.h"
#include "Brackwater/Utility/VirtualCameraLocker.h"
#include "Engine/Content/ContentRegistry.h"

namespace Brackwater {

void RegisterTypes() {
    using Engine::ContentRegistry;
    ContentRegistry::Record<Utility::FXPlayer>();
    ContentRegistry::Asset<Settings::GameSettings>();
    ContentRegistry::Asset<Settings::PlayerSettings>();
    ContentRegistry::Record<Settings::WeaponSound>();
    ContentRegistry::Asset<Settings::SoundCues>();
    ContentRegistry::Component<Manager::GameManager>();
    ContentRegistry::Component<Manager::PrefsManager>();
    ContentRegistry::Component<Manager::SoundManager>();
    ContentRegistry::Component<UI::SettingSwitch>();
    ContentRegistry::Component<Manager::LevelManager>();
    ContentRegistry::Record<Manager::ObjectPooler::Pool>();
    ContentRegistry::Component<Manager::ObjectPooler>();
    ContentRegistry::Record<Manager::VirtualCameraConfigs>();
    ContentRegistry::Component<Manager::CameraManager>();
    ContentRegistry::Component<Manager::ActionButton>();
    ContentRegistry::Component<Manager::GameCam>();
    ContentRegistry::Component<Manager::SuccessCam>();
    ContentRegistry::Component<Manager::FailureCam>();
    ContentRegistry::Component<Level>();
    ContentRegistry::Component<Manager::GameModeManager>();
    ContentRegistry::Component<Manager::ShopMode>();
    ContentRegistry::Component<Manager::ActionMode>();
    ContentRegistry::Component<MoneyUI>();
    ContentRegistry::Component<Utility::MoneyFly>();
    ContentRegistry::Component<Utility::FloatingText>();
    ContentRegistry::Component<Utility::FloatingTextSpawner>();
    ContentRegistry::Component<Manager::InputManager>();
    ContentRegistry::Component<Utility::HealthBar>();
    ContentRegistry::Component<Utility::AspectRatioFitter>();
    ContentRegistry::Component<Utility::AspectRatioFitterVirtualCamera>();
    ContentRegistry::Component<Utility::VirtualCameraLocker>();
    ContentRegistry::Component<Utility::LookAtMainCamera>();
    ContentRegistry::Component<Utility::CameraAnchor>();
    ContentRegistry::Component<Utility::FieldOfView>();
    ContentRegistry::Record<Utility::RagdollSwitcher::IntVector3>();
    ContentRegistry::Component<Utility::RagdollSwitcher>();
    ContentRegistry::Component<Utility::EnemyDeathRelay>();
    ContentRegistry::Component<Utility::TriggerHandler>();
    ContentRegistry::Component<Utility::Stack::Stackable>();
    ContentRegistry::Component<Utility::Stack::MyStack>();
    ContentRegistry::Component<Utility::Stack::CoinStackDisplay>();
    ContentRegistry::Component<Utility::TrajectoryDrawer>();
    ContentRegistry::Component<Manager::TransitionManager>();
    ContentRegistry::Component<Manager::UIManager>();
    ContentRegistry::Component<UI::HomeUI>();
    ContentRegistry::Component<UI::GameUI>();
    ContentRegistry::Component<UI::LevelCompletedUI>();
    ContentRegistry::Component<UI::LevelFailedUI>();
    ContentRegistry::Component<Tutorial>();
    ContentRegistry::Component<Manager::TutorialManager>();
    ContentRegistry::Component<UI::Tutorial::DragTutorial>();
    ContentRegistry::Component<UI::Tutorial::SlideTutorial>();
    ContentRegistry::Component<UI::Tutorial::TapTutorial>();
    ContentRegistry::Asset<Utility::Events::GameEvent>();
    ContentRegistry::Component<Utility::Events::GameEventListener>();
    ContentRegistry::Component<Utility::Events::LevelEventRaiser>();
    ContentRegistry::Component<Utility::ConfettiSpot>();
    ContentRegistry::Component<Utility::Logger>();
}

} // namespace Brackwater
