// A top-level window's placement as the settings keep it, and the show commands of the record.
#pragma once

#include <cstdint>

#include "services/Settings.h"

class QWidget;

// Show commands of a placement record.
constexpr std::int32_t ShowCmdNormal = 1;
constexpr std::int32_t ShowCmdMinimized = 2;
constexpr std::int32_t ShowCmdMaximized = 3;

// Keeps the normal geometry, so that a maximised or minimised window comes back at the size the
// user gave it; a stored record with an empty rectangle leaves the geometry alone.
class TWidgetPlacement final : public TPlacementWindow {
public:
    explicit TWidgetPlacement(QWidget& window) : Window(window) {}

    TWindowPlacement GetPlacement() const override;
    void SetPlacement(const TWindowPlacement& placement) override;

private:
    QWidget& Window;
};
