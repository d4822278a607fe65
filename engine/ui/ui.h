#pragma once
// The UI module: screen, cameras, screen-space elements and pointer dispatch.
#include "engine/ui/camera.h"
#include "engine/ui/event.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
