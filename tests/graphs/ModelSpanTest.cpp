// A model fitted on a span of a curve's points: a ball that bounces, each flight its parabola.
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "gui/graphs/GraphWidget.h"

namespace kinovia {

class ModelSpanTest : public QObject {
  Q_OBJECT

 private:
  // Twenty heights 0.04 s apart; the ball bounces after point 9.
  static Curve Bounce(double secondStart) {
    Curve curve;
    for (int i = 0; i < 20; ++i) {
      const double t = 0.04 * i;
      const double s = i < 10 ? t : t - 0.4;
      curve.x.push_back(t);
      curve.y.push_back(i < 10 ? 1 + 2 * s - 4.9 * s * s : secondStart + 1.5 * s - 4.9 * s * s);
    }
    return curve;
  }

 private slots:
  void TheModelFollowsTheSpanThroughNewPoints() {
    GraphWidget graph;
    std::vector<Curve> curves;
    curves.push_back(Bounce(0.3));
    graph.ReplaceCurves(std::move(curves));
    QVERIFY(graph.SetModel(0, ModelKind::Parabola, "y", "t"));
    const auto whole = graph.CurveAt(0).model->GetParam(2);
    QVERIFY(std::fabs(whole + 4.9) > 0.1);  // both flights together are no free fall

    graph.SetModelSpan(0, PointSpan{10, 19});
    QCOMPARE(graph.ModelSpan(0)->first, 10);
    QVERIFY(std::fabs(graph.CurveAt(0).model->GetParam(2) + 4.9) < 1e-9);
    QVERIFY(std::fabs(graph.CurveAt(0).model->Value(0.4) - 0.3) < 1e-9);

    // New points (a mark moved in the table): the span stays and the model is fitted again.
    std::vector<Curve> moved;
    moved.push_back(Bounce(0.35));
    graph.ReplaceCurves(std::move(moved));
    QCOMPARE(graph.ModelSpan(0)->last, 19);
    QVERIFY(std::fabs(graph.CurveAt(0).model->Value(0.4) - 0.35) < 1e-9);

    graph.SetModelSpan(0, std::nullopt);
    QVERIFY(!graph.ModelSpan(0).has_value());
    QVERIFY(std::fabs(graph.CurveAt(0).model->GetParam(2) + 4.9) > 0.1);
  }

  void AShiftDragAcrossThePlotChoosesTheSpan() {
    GraphWidget graph;
    graph.resize(500, 400);
    std::vector<Curve> curves;
    curves.push_back(Bounce(0.3));
    graph.ReplaceCurves(std::move(curves));
    graph.SetWindow({-0.05, 0.85, -1, 2}, false);
    QVERIFY(graph.SetModel(0, ModelKind::Parabola, "y", "t"));
    QSignalSpy changed(&graph, &GraphWidget::modelChanged);
    // From between points 9 and 10 (0.36 s and 0.40 s) to beyond the last one.
    const PlotMapping mapping = graph.Mapping();
    const int y = int(mapping.YToPixel(0.5));
    const QPoint from(int(std::lround(mapping.XToPixel(0.38))), y);
    const QPoint to(int(std::lround(mapping.XToPixel(0.82))), y);
    QTest::mousePress(&graph, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(&graph, to);
    QTest::mouseRelease(&graph, Qt::LeftButton, Qt::ShiftModifier, to);
    QVERIFY(graph.ModelSpan(0).has_value());
    QCOMPARE(graph.ModelSpan(0)->first, 10);
    QCOMPARE(graph.ModelSpan(0)->last, 19);
    QCOMPARE(changed.count(), 1);
    QVERIFY(std::fabs(graph.CurveAt(0).model->GetParam(2) + 4.9) < 1e-9);
  }
};

}  // namespace kinovia

QTEST_MAIN(kinovia::ModelSpanTest)
#include "ModelSpanTest.moc"
