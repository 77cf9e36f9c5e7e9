// The span a page's model is fitted on: two fields with its first and last point, numbered from 1
// as the table numbers its rows, in step with a Shift-drag on the graph and kept in the session.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "gui/QtText.h"
#include "gui/graphs/GraphWidget.h"
#include "gui/results/FormulaPage.h"
#include "gui/results/ResultsWindow.h"
#include "logic/session/Session.h"
#include "resources/TxtGraphs.h"

namespace kinovia {
namespace {

std::optional<PointSpan> PointSpanOf(const std::optional<SavedSpan>& span) {
  if (!span) return std::nullopt;
  return PointSpan{span->first, span->last};
}

std::optional<SavedSpan> SavedSpanOf(const std::optional<PointSpan>& span) {
  if (!span) return std::nullopt;
  return SavedSpan{span->first, span->last};
}

// A point number from 1; nullopt when the text is not one.
std::optional<int> PointNumber(const QLineEdit& field) {
  bool ok = false;
  const int number = field.text().trimmed().toInt(&ok);
  if (!ok || number < 1) return std::nullopt;
  return number;
}

QLineEdit* SpanField(QToolBar* bar, const char* name) {
  auto* field = new QLineEdit(bar);
  field->setObjectName(name);
  field->setMaximumWidth(field->fontMetrics().horizontalAdvance("00000") + 12);
  field->setToolTip(QTxt(txt::SpanFieldHint).section('|', 1));
  bar->addWidget(field);
  return field;
}

}  // namespace

void ResultsWindow::BuildSpanFields(QToolBar* bar) {
  bar->addSeparator();
  bar->addWidget(new QLabel(QTxt(txt::SpanPoints) + " :", bar));
  spanFirst_ = SpanField(bar, "spanFirst");
  spanLast_ = SpanField(bar, "spanLast");
  wholeCurve_ = bar->addAction(QTxt(txt::SpanWholeCurve));
  wholeCurve_->setObjectName("wholeCurve");
  for (QLineEdit* field : {spanFirst_, spanLast_})
    connect(field, &QLineEdit::editingFinished, this, &ResultsWindow::TakeTypedSpan);
  connect(wholeCurve_, &QAction::triggered, this, [this] {
    KeepSpan(std::nullopt);
    ShowSpanFields();
  });
  for (GraphWidget* graph : {timeGraphs_[0], timeGraphs_[1], formulaPage_->Graph()})
    connect(graph, &GraphWidget::modelChanged, this, [this, graph] {
      if (graph != CurrentGraph()) return;
      KeepSpan(SavedSpanOf(graph->ModelSpan(0)));
      ShowSpanFields();
    });
}

std::optional<SavedSpan> ResultsWindow::KeptSpan() const {
  const SavedSpans& spans = session_.ModelSpans();
  return page_ == Page::Formula ? spans.formula : spans.time;
}

// An empty field fits the whole curve, its text left for the user to go on typing the other; a
// span that does not read shows the kept one again.
void ResultsWindow::TakeTypedSpan() {
  if (!HasModelPage()) return;
  if (spanFirst_->text().trimmed().isEmpty() || spanLast_->text().trimmed().isEmpty()) {
    KeepSpan(std::nullopt);
    return;
  }
  const auto first = PointNumber(*spanFirst_), last = PointNumber(*spanLast_);
  if (first && last && *first <= *last) KeepSpan(SavedSpan{*first - 1, *last - 1});
  ShowSpanFields();
}

void ResultsWindow::KeepSpan(const std::optional<SavedSpan>& span) {
  if (!HasModelPage()) return;
  SavedSpans spans = session_.ModelSpans();
  (page_ == Page::Formula ? spans.formula : spans.time) = span;
  session_.SetModelSpans(spans);
  ApplyKeptSpan();
}

// Fitted again only when the span changed: a kept span keeps the model the user modified.
void ResultsWindow::ApplyKeptSpan() {
  GraphWidget* graph = CurrentGraph();
  if (!HasModelPage() || !graph || graph->CurveCount() == 0) return;
  const auto kept = KeptSpan();
  if (SavedSpanOf(graph->ModelSpan(0)) != kept) graph->SetModelSpan(0, PointSpanOf(kept));
}

void ResultsWindow::ShowSpanFields() {
  const auto kept = KeptSpan();
  spanFirst_->setText(kept ? QString::number(kept->first + 1) : QString());
  spanLast_->setText(kept ? QString::number(kept->last + 1) : QString());
}

}  // namespace kinovia
