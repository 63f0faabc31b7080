/*
 * Feeds the report clock from the database server while the connection is open, otherwise from
 * this machine.
 */
#include "core/uDM.h"

#include "platform/report/Report.h"

TDM* DM = nullptr;

TDMPai::TDMPai()
{
    exq::report::Report::setClock(
        [this] { return ADOConnection1.isOpen() ? ADOConnection1.serverNow() : QDateTime::currentDateTime(); });
}

TDMPai::~TDMPai()
{
    exq::report::Report::setClock({});
}
