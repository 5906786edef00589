#pragma once
// Frames the run: the camera follows the ball with the ball left of centre, zooms out with
// speed, and near the ground rests its bottom edge on the ground line.

#include "platform/Component.h"
#include "platform/Describe.h"

class Camera;

class CameraScript final : public Component {
public:
    Camera* camMain = nullptr;
    GameObject* player = nullptr;
    // World units of ground shown below the line of death (height 0) when the view rests on
    // the ground, so that the player sees the floor coming; 0 rests the view's edge on the line.
    float groundMargin = 0;

    static void describe(Describe<CameraScript>& d);
    void Start() override;

    void ResizeCam();
    // The half-height the camera eases towards at a speed.
    static float zoomTarget(float speed);
    // How far right of the ball the view's centre sits, for a view of these half sizes.
    static float leadFor(float halfHeight, float halfWidth);

private:
    Routine resizeTimer();
    Routine resizeRoutine(float oldSize, float newSize, float time);
    float bottom() const;  // height of the view's bottom-centre point, above the ground band's bottom
    float centre() const;  // height of the view's centre
    float lead() const;
};
