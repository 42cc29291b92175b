#pragma once

// A press on the main window's background held for four seconds toggles the layout lock.
// The press sets a deadline; the first timer tick after it completes the hold; a release
// before that cancels it. Times are seconds on a steady clock.
class HoldGesture
{
  public:
    static constexpr double kHoldSeconds = 4.0;

    void press(double now) { m_deadline = now + kHoldSeconds; }
    void release() { m_deadline = 0; }
    bool isPending() const { return m_deadline != 0; }

    // True once, at the first tick past the deadline; the gesture is then idle again.
    bool tick(double now)
    {
        if (m_deadline == 0 || now <= m_deadline)
            return false;
        m_deadline = 0;
        return true;
    }

  private:
    double m_deadline = 0; // 0: no hold pending
};
