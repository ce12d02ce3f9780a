#include "Engine/Registry/EngineTypes.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/FigurePose.h"
#include "Engine/Cameras/CameraAim.h"
#include "Engine/Cameras/CameraFollow.h"
#include "Engine/Cameras/CameraMixer.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Content/ContentRegistry.h"
#include "Engine/Audio/MusicAsset.h"
#include "Engine/Audio/SoundAsset.h"
#include "Engine/Navigation/NavAgent.h"
#include "Engine/Navigation/NavMeshBuilder.h"
#include "Engine/Navigation/NavMeshSource.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsSceneSettings.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/BlobShadow.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/ScreenSceneSettings.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Joystick.h"
#include "Engine/UI/PointerEventTrigger.h"
#include "Engine/UI/RadialButtonInfo.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine {

void RegisterEngineTypes() {
    using R = ContentRegistry;
    PhysicsSceneSettings::Register();
    ScreenSceneSettings::Register();
    R::Asset<Material>();
    R::Asset<Mesh>();
    R::Asset<AnimatorStateMachine>();
    R::Asset<SoundAsset>();
    R::Record<MusicTrack>();
    R::Asset<MusicAsset>();
    R::Record<SoundLayer>();
    R::Record<ParticleBurst>();
    R::Record<AnimatorParameter>();
    R::Record<AnimatorState>();
    R::Record<AnimatorCondition>();
    R::Record<AnimatorTransition>();
    R::Record<RadialButtonInfo>();
    R::Component<Camera>();
    R::Component<MeshFilter>();
    R::Component<MeshRenderer>();
    R::Component<LineRenderer>();
    R::Component<ParticleSystem>();
    R::Component<BlobShadow>();
    R::Component<Animator>();
    R::Component<FigurePose>();

    R::Record<CameraLens>();
    R::Record<CameraBlend>();
    R::Component<VirtualCamera>();
    R::Component<CameraFollow>();
    R::Component<CameraAim>();
    R::Component<CameraNoise>();
    R::Component<CameraMixer>();

    R::Component<Rigidbody>();
    R::Component<BoxCollider>();
    R::Component<SphereCollider>();
    R::Component<CapsuleCollider>();
    R::Component<MeshCollider>();

    R::Component<NavMeshBuilder>();
    R::Component<NavMeshSource>();
    R::Component<NavAgent>();

    R::Component<Canvas>();
    R::Component<RectTransform>();
    R::Component<Image>();
    R::Component<Text>();
    R::Component<Button>();
    R::Component<PointerEventTrigger>();
    R::Component<Joystick>();
    R::Component<RadialMenu>();
}

} // namespace Engine
