/*
 * Builds the about dialog: a white panel holding a picture, the program's description and a
 * read-only text of versions, with an OK button below it. The constructor lays out the widgets and
 * then calls FormCreate, which hands the platform's version information to FillFrom. FillFrom
 * fills the description label, the text and the stored four-number version, and it may be called
 * again with other information. showEvent centres the box on its screen each time it opens.
 */
#include "app/aboutbox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Set by main once the box exists and cleared before it is destroyed, so callers test it for null.
TAboutBox* AboutBox = nullptr;

namespace {
// The build stamp shown under the version line.
constexpr const char* kBuildDate = "23/06/2020";
constexpr const char* kBuildTime = "01:51:42";

// One line of the model list; both strings are static literals.
struct TModelVersion {
    const char* name;
    const char* version;
};
// The about box's own model names, which differ from the device list's.
constexpr TModelVersion kModelVersions[] = {
    {"RE-02", "1.0.2.2"},    {"ВО-Г", "1.2.0.2"},     {"VA-01", "1.0.1.1"},        {"VI-02", "1.0.2.4"},
    {"ГУ-03", "1.1.0.1"},    {"ЗНТ-9", "1.4.0.4"},    {"КЛР-Н20", "1.1.0.1"},      {"КЛР-Н30", "1.1.0.1"},
    {"КЛР-Н90(Н60)", "1.1.0.0"}, {"КЛР-Н100", "1.2.0.6"}, {"КЛР-Н120", "1.1.0.4"}, {"КЛР-Н130", "1.1.0.5"},
    {"ПЕВ-02", "2.1.0.4"},
};
constexpr int kPictureSize = 96;
}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutBox");
    setWindowTitle(QString::fromUtf8("О программе"));
    setProperty("HelpKeyword", "whats_new");

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setFixedSize(kPictureSize, kPictureSize);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // The picture comes from the Qt resource system; if it is missing or unreadable, the label
    // simply stays empty.
    QImageReader reader(":/app/about.jpg");
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    // Scaling keeps the aspect ratio, so a 192×128 picture becomes 96×64, centred in the 96×96
    // label.
    if (!picture.isNull())
        ProgramIcon->setPixmap(QPixmap::fromImage(
            picture.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    FileDescription = new QLabel("FileDescription", panel);
    FileDescription->setObjectName("FileDescription");

    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* right = new QVBoxLayout;
    right->addWidget(FileDescription);
    right->addWidget(Memo1, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(ProgramIcon, 0, Qt::AlignTop);
    panelLayout->addLayout(right, 1);

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    resize(360, 300);
    // A fixed border: the box keeps the size it opens with.
    setFixedSize(size());
    // FormCreate writes into FileDescription and Memo1, so it can run only after every widget
    // exists.
    FormCreate();
}

void TAboutBox::showEvent(QShowEvent* e) {
    // The box opens centred on the screen, not over its owner.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TAboutBox::FormCreate() { FillFrom(platform::ReadVersionInfo()); }

void TAboutBox::FillFrom(const std::optional<platform::TVersionInfo>& info) {
    std::string text = "Версия ядра: ";
    // Version and description are reset first, so a later call without information keeps nothing
    // from an earlier one; the placeholder text stays when there is no description.
    version_ = {};
    FileDescription->setText("FileDescription");
    if (info) {
        if (!info->fileDescription.empty()) FileDescription->setText(QString::fromStdString(info->fileDescription));
        if (!info->fileVersion.empty()) {
            text += info->fileVersion;
            version_ = platform::ParseVersionBytes(info->fileVersion);
        }
    }
    // After the version line come a newline, the build date and time, and an empty line before the
    // list. Without a file version, the first line ends just after the colon.
    for (const char* part : {"\n", kBuildDate, " ", kBuildTime, "\n"}) text += part;
    for (const TModelVersion& m : kModelVersions)
        for (const char* part : {"\n", m.name, ": ", m.version}) text += part;
    Memo1->setPlainText(QString::fromStdString(text));
}
