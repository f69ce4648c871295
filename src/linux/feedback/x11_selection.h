// Who is there on the X screen, asked through X selections: a compositing
// manager (only then can the popup fade and cast a soft shadow) and an
// XEmbed tray (the notification area of panels that do not speak
// StatusNotifierItem).
#pragma once

bool IsCompositorRunning();
bool IsXEmbedTrayPresent();
