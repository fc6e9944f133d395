#include "BVDefaultLibrary.h"

#include "BVConvert.h"

#include "charts/VXAthleteSettingsPanelConfig.h"
#include "charts/VXGraphConfig.h"
#include "charts/VXWorkoutSettingsPanelConfig.h"
#include "vocabulary/VXChannelHelpers.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The library is made before any workout exists, so its pictures are drawn from what each chart
// shows: its series in their colours over made-up but plausible values. No text is drawn: the
// build step runs without a font system.
namespace {

constexpr int thumbnailWidth = 256;
constexpr int thumbnailHeight = 144;

// The same values at every build, so the library's files do not change from build to build.
class Samples {
public:
    explicit Samples(uint32_t seed) : _state(seed) {}
    double next()
    {
        _state = _state * 1664525u + 1013904223u;
        return double(_state >> 8) / double(1u << 24);
    }

private:
    uint32_t _state;
};

// The plot area, inside the axes.
QRectF plotArea()
{
    return QRectF(22, 10, thumbnailWidth - 30, thumbnailHeight - 26);
}

void drawAxes(QPainter& painter)
{
    QRectF const area = plotArea();
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.drawLine(QPointF(area.left() - 2, area.top()), QPointF(area.left() - 2, area.bottom() + 2));
    painter.drawLine(QPointF(area.left() - 2, area.bottom() + 2), QPointF(area.right(), area.bottom() + 2));
    for (int tick = 0; tick <= 4; ++tick) {
        double const y = area.bottom() - tick * area.height() / 4;
        painter.drawLine(QPointF(area.left() - 6, y), QPointF(area.left() - 2, y));
    }
}

// Values between 0 and 1 drawn as a line across the plot area.
void drawLine(QPainter& painter, std::vector<double> const& values, QColor const& color, double width = 1.5)
{
    if (values.size() < 2)
        return;
    QRectF const area = plotArea();
    QPainterPath path;
    for (size_t i = 0; i < values.size(); ++i) {
        QPointF const at(area.left() + area.width() * double(i) / double(values.size() - 1),
                         area.bottom() - area.height() * std::clamp(values[i], 0.0, 1.0));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void drawBars(QPainter& painter, std::vector<double> const& values, QColor const& color)
{
    QRectF const area = plotArea();
    double const step = area.width() / double(std::max<size_t>(values.size(), 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (size_t i = 0; i < values.size(); ++i) {
        double const h = area.height() * std::clamp(values[i], 0.0, 1.0);
        painter.drawRect(QRectF(area.left() + step * double(i) + step * 0.2, area.bottom() - h, step * 0.6, h));
    }
}

// A training log: some days of rest, most of work, a harder one now and then.
std::vector<double> dailyStress(size_t days)
{
    Samples random(7);
    std::vector<double> stress(days);
    for (double& day : stress) {
        double const r = random.next();
        day = r < 0.3 ? 0.0 : 0.25 + 0.45 * random.next() + (r > 0.92 ? 0.3 : 0.0);
    }
    return stress;
}

// An exponentially weighted average of the daily stress, as the training-load chart draws it.
std::vector<double> trainingLoad(std::vector<double> const& stress, double days)
{
    std::vector<double> load(stress.size());
    double level = 0.2;
    for (size_t i = 0; i < stress.size(); ++i) {
        level += (stress[i] - level) / days;
        load[i] = level;
    }
    return load;
}

// The best mean power over ever longer durations: falls steeply, then slowly.
std::vector<double> durationCurve(size_t points)
{
    std::vector<double> curve(points);
    for (size_t i = 0; i < points; ++i) {
        double const x = double(i) / double(points - 1);
        curve[i] = 0.12 + 0.55 * std::exp(-5.0 * x) + 0.25 * (1.0 - x);
    }
    return curve;
}

// A channel over a ride: a level with slow swings and sample-to-sample noise.
std::vector<double> channelTrace(uint32_t seed, double level, double swing, double noise, size_t points = 120)
{
    Samples random(seed);
    std::vector<double> trace(points);
    double const phase = random.next() * 6.28;
    for (size_t i = 0; i < points; ++i) {
        double const x = double(i) / double(points);
        trace[i] = level + swing * std::sin(phase + 9.0 * x) * std::sin(2.0 + 3.0 * x) + noise * (random.next() - 0.5);
    }
    return trace;
}

void drawSeries(QPainter& painter, VXDataSeriesConfig const& series, size_t index)
{
    QColor const color = toQColor(series.color());
    std::string const& expr = series.expr();
    if (series.chartType() == "bar") {
        std::vector<double> stress = dailyStress(36);
        for (double& day : stress)
            day *= 0.8;
        drawBars(painter, stress, color);
    } else if (expr.find("tl(") != std::string::npos) {
        std::vector<double> const stress = dailyStress(150);
        std::vector<double> const fitness = trainingLoad(stress, 42);
        std::vector<double> const fatigue = trainingLoad(stress, 7);
        std::vector<double> values(stress.size());
        for (size_t i = 0; i < values.size(); ++i) {
            if (expr.find("-") != std::string::npos)
                values[i] = 0.35 + (fitness[i] - fatigue[i]) * 1.2;
            else if (expr.find(",7)") != std::string::npos)
                values[i] = fatigue[i] * 1.1;
            else
                values[i] = fitness[i] * 1.1;
        }
        drawLine(painter, values, color);
    } else if (expr.find("meanmax(power)") != std::string::npos) {
        drawLine(painter, durationCurve(80), color, 2.0);
    } else {
        // One line per series, the first highest, as the profile's shorter efforts are.
        double const level = 0.8 - 0.17 * double(index);
        drawLine(painter, channelTrace(uint32_t(31 + index), level, 0.05, 0.06, 40), color);
    }
}

// The channels a workout chart of the sport draws, bottom to top.
std::vector<std::string> channelsOf(std::string const& name)
{
    if (name.find("Running") != std::string::npos)
        return {"elevation", "cadence", "heartrate", "60/speed"};
    if (name.find("Swim") != std::string::npos)
        return {"cadence", "heartrate", "speed"};
    if (name.find("Rowing") != std::string::npos)
        return {"cadence", "speed", "heartrate", "power"};
    return {"elevation", "cadence", "speed", "heartrate", "power"};
}

void drawWorkoutChannels(QPainter& painter, std::string const& name)
{
    std::vector<std::string> const channels = channelsOf(name);
    for (size_t i = 0; i < channels.size(); ++i) {
        std::string const& channel = channels[i];
        QColor const color = toQColor(colorFromChannelName(channel));
        double const level = 0.15 + 0.7 * double(i) / double(std::max<size_t>(channels.size() - 1, 1));
        if (channel == "elevation") {
            // The route's profile, filled as the altitude channel reads.
            std::vector<double> trace = channelTrace(3, 0.18, 0.1, 0.0);
            QRectF const area = plotArea();
            QPainterPath path(QPointF(area.left(), area.bottom()));
            for (size_t k = 0; k < trace.size(); ++k)
                path.lineTo(area.left() + area.width() * double(k) / double(trace.size() - 1),
                            area.bottom() - area.height() * trace[k]);
            path.lineTo(area.right(), area.bottom());
            path.closeSubpath();
            QColor fill = color;
            fill.setAlphaF(0.45f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPath(path);
            continue;
        }
        double const noise = channel == "power" ? 0.2 : 0.08;
        drawLine(painter, channelTrace(uint32_t(11 + 7 * i), level, 0.06, noise), color, 1.0);
    }
}

// A settings page: labels beside fields, and a table of levels for the athlete.
void drawForm(QPainter& painter, bool athlete)
{
    QColor const label(0xCC, 0xCC, 0xCC);
    QColor const field(0x44, 0x44, 0x44);
    int const rows = athlete ? 4 : 6;
    for (int row = 0; row < rows; ++row) {
        double const y = 14 + row * 15;
        double const labelWidth = 26 + (row * 13) % 22;
        painter.setPen(Qt::NoPen);
        painter.setBrush(label);
        painter.drawRect(QRectF(70 - labelWidth, y + 3, labelWidth, 4));
        painter.setBrush(field);
        painter.drawRect(QRectF(78, y, athlete ? 150 : 60, 10));
        if (!athlete) {
            painter.setBrush(label);
            painter.drawRect(QRectF(160, y + 3, 30, 4));
            painter.setBrush(field);
            painter.drawRect(QRectF(196, y, 46, 10));
        }
    }
    if (!athlete)
        return;
    // The levels table, its rows shaded in turn.
    for (int row = 0; row < 5; ++row) {
        painter.setBrush(row % 2 == 0 ? QColor(0x30, 0x30, 0x30) : QColor(0x22, 0x22, 0x22));
        painter.drawRect(QRectF(14, 78 + row * 11, 228, 11));
        painter.setBrush(label);
        for (int column = 0; column < 4; ++column)
            painter.drawRect(QRectF(18 + column * 56, 82 + row * 11, 20 + (row + column) % 3 * 8, 3));
    }
}

} // namespace

QImage BVDefaultLibrary::thumbnail(Chart const& chart, VXPanelConfig& config)
{
    QImage image(thumbnailWidth, thumbnailHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (dynamic_cast<VXAthleteSettingsPanelConfig*>(&config)) {
        drawForm(painter, true);
    } else if (dynamic_cast<VXWorkoutSettingsPanelConfig*>(&config)) {
        drawForm(painter, false);
    } else if (auto* graph = dynamic_cast<VXGraphConfig*>(&config)) {
        drawAxes(painter);
        size_t index = 0;
        for (auto it = graph->beginDataSeries(); it != graph->endDataSeries(); ++it)
            drawSeries(painter, *it, index++);
        if (index == 0)
            drawWorkoutChannels(painter, chart.name);
    }
    painter.end();
    return image;
}
