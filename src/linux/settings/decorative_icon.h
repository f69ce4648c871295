// A dialog's decorative icon, painted in a layout's place instead of shown by
// a label: no widget, so screen readers meet nothing that means nothing.
#pragma once

class QBoxLayout;
class QIcon;
class QWidget;

// Adds room for a size×size icon to `layout` (top-left of its cell) and
// paints `icon` there on `host`, the widget the layout belongs to.
void AddDecorativeIcon(QWidget* host, QBoxLayout* layout, const QIcon& icon, int size);
