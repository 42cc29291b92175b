#pragma once

// A toggle key of the whole desktop (Caps Lock), read and switched.
class ToggleKey
{
  public:
    virtual ~ToggleKey() = default;
    virtual bool isOn() const = 0;
    // Switches the key's state, as one press and release would.
    virtual void change(bool on) = 0;
};

// Brings the toggle key to `on`; does nothing when it already is.
void SetKeyToggle(ToggleKey &key, bool on);
// Caps Lock on or off.
void SetCapsLock(ToggleKey &capsLock, bool on);

// Where the system has no Caps Lock a program can set (Wayland, no display), the state
// is kept for the on-screen keyboard alone.
class RememberedToggleKey : public ToggleKey
{
  public:
    bool isOn() const override { return m_on; }
    void change(bool on) override { m_on = on; }

  private:
    bool m_on = false;
};
