// Whether a compositing manager runs on the X screen, asked through its X
// selection: only then can the popup fade and cast a soft shadow. (The
// XEmbed tray's selection is followed by the tray host watch.)
#pragma once

bool IsCompositorRunning();
