/*
 * Defines the process-wide section dialog pointer and a constructor that names and captions the
 * dialog.
 */
#include "app/services/saveselect.h"

TSaveSelectForm* SaveSelectForm = nullptr;

TSaveSelectForm::TSaveSelectForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SaveSelectForm");
    // The save caption is the default; AskSections recaptions the dialog for each question.
    setWindowTitle(QString::fromUtf8("Данные для сохранения"));
}
