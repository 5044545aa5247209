#pragma once
// The ticket screens on a pad: the screens as they are.

#include "app/ReportViewer.h"

class ReportViewerIpad : public ReportViewer {};
