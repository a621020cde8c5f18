#pragma once
// What the grid-load benchmarks run against: a real kestrova-server process
// on the demo database with the benchmark's own rows, the data module logged
// in as the office over the wire, and the main window on one unit of 114.
#include "bench/bench_awake.h"
#include "core/tdm.h"
#include "tests/support/seeded_server.h"
#include "core/unit_kind.h"
#include "workspace/shell/f_kestrova.h"

#include <QString>

#include <memory>
#include <stdexcept>

struct WorkspaceBench {
    SeededServer server;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<Tf_kestrova> window;

    WorkspaceBench(const QString &rows, const QString &dep_id, const QString &depyr_code, const QString &unit_kind,
                   AwakeWaits waits = AwakeWaits::Adaptive)
        : server(awake_waits(waits))
    {
        server.query(rows);
        dm = std::make_unique<TDM>();
        dm->set_server(server.address(), server.port());
        if (!dm->connect_server(QStringLiteral("office"), SeededServer::demoPassword()))
            throw std::runtime_error("the log-in to the benchmark server failed");
        window = std::make_unique<Tf_kestrova>(*dm);
        WorkContext::Unit unit;
        unit.rule_year = QStringLiteral("114");
        unit.dep_id = dep_id;
        unit.depyr_code = depyr_code;
        unit.unit_kind = unit_kind;
        window->set_unit(unit);
    }
};
