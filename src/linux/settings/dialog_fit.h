// Sizes a dialog with wrapped texts once, for a given width: the height its
// layout needs at that width, so no wrapped line is squeezed or cut at any
// scale. The dialog keeps that size, as a fixed dialog frame does on Windows.
#pragma once

class QDialog;

void FitDialogToWidth(QDialog* dialog, int minimumWidth);
