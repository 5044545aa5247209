#pragma once
// The top-up window's two halves as the window's parts: the VIP detail
// (`ExchangeDetail`) and the package list (`ExchangeManager` of
// `ExchangeItem` cells), whose tapped cell becomes the window's selection.

#include "events/ExchangePanel.h"

ExchangePanel::Parts vipTopUpParts();
