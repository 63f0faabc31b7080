#pragma once

// The order screen opened as the menu opens it, by the first administrator of a fresh
// database, over a few orders with their people, places and reference rows.
#include "core/Local.h"
#include "service_orders/screens/ufrmCadOS.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <memory>

class CadOSFixture : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
    }
    void TearDown() override
    {
        frm.reset();
        SessionTest::TearDown();
    }
    void abre()
    {
        frm = std::make_unique<TfrmCadOS>();
        frm->show();
    }
    // Puts the list on the order and shows it in the data tab, at rest.
    void mostra(int idOS)
    {
        bool achou = false;
        for (int linha = 0; linha < frm->QRY->rowCount() && !achou; ++linha) {
            frm->QRY->setRecNo(linha);
            achou = frm->QRY->FieldByName(QStringLiteral("idOS")).toInt() == idOS;
        }
        ASSERT_TRUE(achou);
        frm->dbgDblClick();
        ASSERT_EQ(frm->ChaveID, idOS);
    }
    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }
    std::unique_ptr<TfrmCadOS> frm;
};
