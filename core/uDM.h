#pragma once

#include "platform/db/Connection.h"

// The data module: the program's one database connection, which every query and stored
// procedure of every screen uses. Created first by the program block and alive for the
// whole run; the login closes the connection and opens it again on the chosen database.
class TDMPai {
public:
    // Reports print [Date] and [Time] from this connection's server clock.
    TDMPai();
    virtual ~TDMPai();
    TDMPai(const TDMPai&) = delete;
    TDMPai& operator=(const TDMPai&) = delete;

    exq::db::Connection ADOConnection1;
};

class TDM : public TDMPai {};

// The one data module of the run (set by the program block, or by a test fixture).
extern TDM* DM;
