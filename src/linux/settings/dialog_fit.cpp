#include "linux/settings/dialog_fit.h"

#include <algorithm>

#include <QDialog>
#include <QLayout>

void FitDialogToWidth(QDialog* dialog, int minimumWidth)
{
    QLayout* layout = dialog->layout();
    if (!layout)
        return;
    layout->activate();
    const int width = std::max(minimumWidth, layout->minimumSize().width());
    // Word-wrapped labels know their height only for a given width; the
    // layout's own size hints guess a width and may come out short.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->sizeHint().height();
    dialog->setFixedSize(width, std::max(height, layout->minimumSize().height()));
}
