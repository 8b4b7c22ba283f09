// The screen services the core asks for (scale, window flash), installed into TRTCore.
#pragma once
#include <memory>

#include "rt/RTCore.h"

// Measures the scale on the primary screen of the running QGuiApplication (100 without one)
// and flashes windows on the X display.
std::unique_ptr<IRTScreenService> CreateScreenService();

// The scale in percent for a logical resolution and device pixel ratio, as the window system
// reports them (96 dots per inch at ratio 1 is 100).
int ScreenScaleFromDpi(double logicalDpi, double devicePixelRatio);
// The scale of the primary screen of the running QGuiApplication; 100 without one.
int MeasurePrimaryScreenScale();
