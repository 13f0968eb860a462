#pragma once

#include "tests/Support/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// VirtualDisplay is an X server of its own for a test (Xvfb on the first free display
// number), named in DISPLAY while it lives. It runs desktop tools against that display
// while the main run loop keeps turning, so the window under test reads their events
// as they come. Destroying it stops the server and puts DISPLAY back.
class VirtualDisplay {
  public:
    // Null, with the reason, when Xvfb is missing or does not start.
    static std::unique_ptr<VirtualDisplay> start(int width, int height, std::string* error);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return m_name; }

    using Result = ChildProcess::Result;
    // Runs the program (no shell) on this display and turns the main run loop until it
    // ends or `timeout` real seconds pass (then it is killed).
    Result run(const std::vector<std::string>& arguments, double timeout = 20);
    // Starts the program (no shell, standard output and error kept) on this display and
    // answers its process id, or -1.
    int launch(const std::vector<std::string>& arguments);
    // Turns the main run loop until the launched program ends or `timeout` real seconds
    // pass (then it is killed); answers its exit status, or -1.
    int waitForExit(int pid, double timeout = 20);

  private:
    VirtualDisplay() = default;
    int m_pid = -1;
    std::string m_name;
    std::string m_savedDisplay;
    bool m_hadDisplay = false;
};
