#pragma once

#include <QString>

#include <functional>

class BenchmarkGoal;
class WindowPages;

// The GUI-thread stall benchmark over one setting of the HID access: with a receiver that takes
// requests and never answers (every read waits out its time-out), plugged before the window opened,
// and that goes and comes back under a new path every few seconds, which asks it again.
//
// A page's opening is measured from the click (the mouse press and release sent to the window) to
// the first frame the window swaps after it, with the page in it: the time the user waits to see
// it, all of it on the GUI thread. The welcome page's tile opens the receiver's page and its back
// arrow goes back, several times; the median of each is the figure, its spread the noise. A timer
// on the GUI thread beats every few milliseconds meanwhile and for a while afterwards with the
// receiver's page shown: the longest gap between two beats, less the interval, is the longest
// stall. The reference measured beside it is the same beat on the idle welcome page before any
// click: what this machine's load adds to a gap by itself. Goals: every page opens in under 20 ms,
// and no stall reaches 20 ms; a goal missed by more than the noise fails (BenchmarkGoal).
class GuiStallRun {
public:
    // `setting` names the HID access in the printed lines and goals; `replug` takes the receiver
    // away and brings it back at once, on a thread of its own (the bus is the system's, not the
    // window's).
    GuiStallRun(WindowPages& window, QString setting, std::function<void()> replug);

    // Opens the window, measures, prints the figures and checks them into `goal`. The page is
    // shown for 30 s after the openings, the idle reference takes 10 s; 2.5 s and 0.8 s with CI
    // set.
    void measure(BenchmarkGoal& goal);

private:
    WindowPages& m_window;
    QString m_setting;
    std::function<void()> m_replug;
};
