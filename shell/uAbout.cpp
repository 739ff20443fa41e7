#include "shell/uAbout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/uFile.h"
#include "foundation/uTranslate.h"
#include "numbers/uOutputFormat.h"
#include "platform/uClock.h"
#include "settings/uProjectInfo.h"
#include "shell/uAPI.h"

namespace {

std::string Counted(const std::string& Label, const std::string& Value) { return TranslateText(Label) + ": " + Value; }

}  // namespace

std::vector<std::string> AboutLines() {
  std::vector<std::string> Lines;
  std::string Name = ProjectInfo(piProductName);
  if (Name.empty()) Name = ProjectInfo(piInternalName);
  Lines.push_back(Name + " " + ProjectInfo(piProductVersion));
  for (TProjectInfoName Info : {piFileDescription, piLegalCopyright, piWeb})
    if (!ProjectInfo(Info).empty()) Lines.push_back(Info == piFileDescription ? TranslateText(ProjectInfo(Info)) : ProjectInfo(Info));
  const TRunStatistics& Statistics = RunStatistics();
  Lines.push_back(Counted("Run count", FormatNumber(static_cast<int64_t>(Statistics.RunCount), nfLocale)));
  Lines.push_back(Counted("Run time", MillisecondsToText(tdHours, 0, false, nfLocale, Statistics.TotalRunTime(TickCount()))));
  const TFileCounters& Files = FileCounters();
  Lines.push_back(Counted("Files read", FormatNumber(static_cast<int64_t>(Files.ReadCount), nfLocale) + " (" +
                                            SizeToText(nfLocale, static_cast<int64_t>(Files.ReadBytes)) + ")"));
  Lines.push_back(Counted("Files written", FormatNumber(static_cast<int64_t>(Files.WriteCount), nfLocale) + " (" +
                                               SizeToText(nfLocale, static_cast<int64_t>(Files.WriteBytes)) + ")"));
  return Lines;
}

TfAbout::TfAbout(QWidget* Parent) : TDForm("fAbout", Parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  SetCaption(TranslateText("About"));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(16, 12, 16, 12);
  const std::string Web = ProjectInfo(piWeb);
  for (const std::string& Line : AboutLines()) {
    auto* Label = new QLabel(this);
    if (!Web.empty() && Line == Web) {
      // The address opens in the browser, through the document opener.
      Label->setText(QString("<a href=\"%1\">%1</a>").arg(QString::fromStdString(Web).toHtmlEscaped()));
      connect(Label, &QLabel::linkActivated, this, [](const QString& Address) { ShellOpen(Address.toStdString()); });
    } else {
      Label->setText(QString::fromStdString(Line));
      Label->setTextFormat(Qt::PlainText);
    }
    if (Layout->count() == 0) {
      QFont Bold = Label->font();
      Bold.setBold(true);
      Label->setFont(Bold);
    }
    Layout->addWidget(Label);
  }
  FButtonOk = new QPushButton(QString::fromStdString(TranslateText("&OK")), this);
  FButtonOk->setObjectName("ButtonOk");
  FButtonOk->setDefault(true);
  connect(FButtonOk, &QPushButton::clicked, this, &QWidget::close);
  Layout->addWidget(FButtonOk, 0, Qt::AlignRight);
  FButtonOk->setFocus();
  FinishCreate();
}

void TfAbout::keyPressEvent(QKeyEvent* Event) {
  if (!DialogKey(*Event, *FButtonOk, *FButtonOk)) TDForm::keyPressEvent(Event);
}

TfAbout& ShowAbout() {
  static QPointer<TfAbout> Shown;
  if (Shown.isNull()) Shown = new TfAbout(MainForm());
  Shown->show();
  Shown->raise();
  Shown->activateWindow();
  return *Shown;
}
