#include "BVHostWatcher.h"

#include "service/Quenlor.h"
#include "service/QuenlorSettings.h"

#include <QHostInfo>
#include <QTimer>

BVHostWatcher::BVHostWatcher(QString host, QObject* parent) : QObject(parent), _host(std::move(host)) {}

BVHostWatcher::~BVHostWatcher()
{
    _reachable->store(false);
    if (_pending >= 0)
        QHostInfo::abortHostLookup(_pending);
}

QString BVHostWatcher::apiHost()
{
    return QString::fromStdString(Quenlor::hostOfAddress(QuenlorSettings::current().apiBaseAddress));
}

void BVHostWatcher::start()
{
    if (_timer)
        return;
    _timer = new QTimer(this);
    connect(_timer, &QTimer::timeout, this, &BVHostWatcher::lookUp);
    _timer->start(recheckMilliseconds);
    lookUp();
}

void BVHostWatcher::lookUp()
{
    // One look at a time: a slow resolver must not pile requests up.
    if (_pending >= 0)
        return;
    if (_host.isEmpty()) {
        _reachable->store(false);
        _answered = true;
        return;
    }
    // This computer is there without a network or a name server (a service run locally).
    if (Quenlor::isLoopbackHost(_host.toLower().toStdString())) {
        _reachable->store(true);
        _answered = true;
        return;
    }
    _pending = QHostInfo::lookupHost(_host, this, [this](QHostInfo const& info) {
        _pending = -1;
        _reachable->store(info.error() == QHostInfo::NoError && !info.addresses().isEmpty());
        _answered = true;
    });
}
