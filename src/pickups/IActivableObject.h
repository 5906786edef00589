#pragma once
// Every object the ball activates by touch carries one component implementing this.
class IActivableObject {
public:
    virtual void TriggerEffect() = 0;

protected:
    ~IActivableObject() = default;
};
