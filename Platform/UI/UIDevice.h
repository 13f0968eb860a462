#pragma once

#include <memory>
#include <optional>
#include <string>

// UIDevice describes the device the app runs on: the system's name and version and the
// device model, from the settings ("7.0" and "iPhone" when none are set). Tests may set
// them directly.
class UIDevice {
  public:
    static std::shared_ptr<UIDevice> currentDevice();

    std::string systemName() const { return "iOS"; }
    std::string systemVersion() const;
    std::string model() const;
    std::string name() const { return model(); }

    void setSystemVersion(std::optional<std::string> version) { m_systemVersion = std::move(version); }
    void setModel(std::optional<std::string> model) { m_model = std::move(model); }
    void reset();

  private:
    std::optional<std::string> m_systemVersion;
    std::optional<std::string> m_model;
};
