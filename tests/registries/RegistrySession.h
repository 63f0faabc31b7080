#pragma once

#include "core/Local.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

// A session on either engine for the registry screens' tests: the recorded dialogs cleared,
// optionally a known user signed in, then the suite's own preparation (Prepara), which runs
// only when the engine is available.
class RegistrySession : public exq::test::SessionTest {
protected:
    explicit RegistrySession(int idUsuario = 0) : idUsuario_(idUsuario) {}

    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        if (idUsuario_ != 0) {
            Local->idUsuario = idUsuario_;
            Local->Nome = QStringLiteral("TESTE");
        }
        Prepara();
    }
    virtual void Prepara() {}

private:
    int idUsuario_;
};
