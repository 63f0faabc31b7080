/*
 * Keeps the credit amounts (current, new and old) that funServicoTipoOS holds for a pair of
 * service and type of OS. MontaQry builds the SELECT for both the list and a single record,
 * SetFields copies the row into the controls, and the Set methods pass the controls back to the
 * insert, update and delete procedures. The fields idServico and idTipoOS only remember which
 * entry to reselect when a combo is refilled, while the values saved come from the combos
 * themselves. Those fields must therefore be set before MontaServicos, MontaTipos or RetornaDados
 * runs.
 */
#include "contracts/screens/ufrmCadServicoTipoOS.h"

#include "contracts/BuscaDeServico.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/frames/LookupOpener.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The constant exists only for its initializer, which registers the three rights during static
// initialization, before a screen object is needed.
const bool direitosUfrmCadServicoTipoOS = [] {
    exq::direitos::RegistraOperacoesDeCadastro(
        QStringLiteral("Cadastro de Serviços do Tipo de OS"), TfrmCadServicoTipoOS::kDireitoInclui,
        TfrmCadServicoTipoOS::kDireitoAltera, TfrmCadServicoTipoOS::kDireitoExclui);
    return true;
}();

// A null amount is shown as an empty cell, so it stays distinct from a stored zero.
QString dinheiro(const QVariant& v)
{
    return exq::db::isNull(v) ? QString() : exq::db::asMoney(v).toString();
}

} // namespace

TfrmCadServicoTipoOS::TfrmCadServicoTipoOS(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadServicoTipoOS"));
    setWindowTitle(QStringLiteral("Cadastro de Serviços do Tipo de OS"));
    setProcedimentos(QStringLiteral("dbo.SPIfunServicoTipoOS2"), QStringLiteral("dbo.SPUfunServicoTipoOS2"),
                     QStringLiteral("dbo.SPDfunServicoTipoOS"));
    // The tags use the same three constants that are registered above; changing one side alone
    // would separate the buttons from their registered rights.
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    exq::direitos::SetTag(tbtExclui, kDireitoExclui);
    // The order matters: MontaQry takes index 1 as a search by service and treats the rest as a
    // search by type of OS.
    cmbLocalizaPor->addItems({QStringLiteral("Tipo de OS"), QStringLiteral("Serviço")});

    auto* grade = new QGridLayout(tbsDados);
    int linha = 0;
    const auto botao = [this](const char* nome) {
        auto* b = new QPushButton(QStringLiteral("..."), tbsDados);
        b->setObjectName(QLatin1String(nome));
        // In a dialog, Qt lets an auto-default button answer the Enter key, which here would open
        // a lookup while the user is typing.
        b->setAutoDefault(false);
        return b;
    };
    cmbServico = new exq::QueryCombo(tbsDados);
    cmbServico->setObjectName(QStringLiteral("cmbServico"));
    btnServico = botao("btnServico");
    grade->addWidget(new QLabel(QStringLiteral("Serviço"), tbsDados), linha, 0);
    grade->addWidget(cmbServico, linha, 1);
    grade->addWidget(btnServico, linha++, 2);
    cmbTipoOS = new exq::QueryCombo(tbsDados);
    cmbTipoOS->setObjectName(QStringLiteral("cmbTipoOS"));
    btnTipoOS = botao("btnTipoOS");
    grade->addWidget(new QLabel(QStringLiteral("Tipo de OS"), tbsDados), linha, 0);
    grade->addWidget(cmbTipoOS, linha, 1);
    grade->addWidget(btnTipoOS, linha++, 2);
    // Adds one label and amount per grid row. It captures linha by reference, so each call moves
    // the next control down: the three credits take rows 2, 3 and 4.
    const auto credito = [&](const QString& legenda, const char* nome) {
        auto* edt = new exq::MoneyEdit(tbsDados);
        edt->setObjectName(QLatin1String(nome));
        grade->addWidget(new QLabel(legenda, tbsDados), linha, 0);
        grade->addWidget(edt, linha++, 1);
        return edt;
    };
    edtCredito = credito(QStringLiteral("Crédito Atual"), "edtCredito");
    edtNovoCredito = credito(QStringLiteral("Crédito Novo"), "edtNovoCredito");
    edtVlCreditoAntigo = credito(QStringLiteral("Crédito Antigo"), "edtVlCreditoAntigo");
    auto* nota = new QLabel(
        QStringLiteral("OBSERVAÇÕES:\nO crédito é o valor a que o cliente tem direito conforme o plano que paga e a "
                       "situação de carência do contrato quando a OS é registrada; é fixo e não depende dos serviços "
                       "contratados. Exemplo: para o plano A, 925,00 fora da carência, 740,00 quando o tipo da OS é "
                       "\"Associado 80%\" e 555,00 quando é \"Associado 60%\"."),
        tbsDados);
    nota->setObjectName(QStringLiteral("lblObservacoes"));
    nota->setWordWrap(true);
    grade->addWidget(nota, linha++, 0, 1, 3);
    // By now linha is 6, an empty row below the note in row 5. Giving it the stretch sends the
    // spare height there and keeps the fields together at the top.
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(1, 1);

    connect(btnServico, &QPushButton::clicked, this, [this] { btnServicoClick(); });
    connect(btnTipoOS, &QPushButton::clicked, this, [this] { btnTipoOSClick(); });
}

void TfrmCadServicoTipoOS::AposFormShow()
{
    TfrmCad_SP::AposFormShow();
    RetornaDados();
}

// Either the record's key or the search text narrows the rows, depending on Op. If PreencherCampos
// is true while Op is l, both conditions are added and a row must satisfy the two.
void TfrmCadServicoTipoOS::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // The service's value in the Brazilian form, as the list shows it.
    QRY->Add(QStringLiteral("SELECT ST.idServicoTipoOS, ST.idServico, ST.idTipoOS, ST.vlCredito, ST.vlNovoCredito, "
                            "ST.vlCreditoAntigo, S.dsServico || ' - ' || fnFormataValor(S.vlServico) AS Servico, "
                            "T.nmTipoOS"));
    QRY->Add(QStringLiteral("FROM funServicoTipoOS ST"));
    // With inner joins, a link whose service or type no longer exists does not appear in the
    // result.
    QRY->Add(QStringLiteral("INNER JOIN funTipoOS T ON T.idTipoOS = ST.idTipoOS"));
    QRY->Add(QStringLiteral("INNER JOIN cntServico S ON S.idServico = ST.idServico"));
    // Always true, so that the optional conditions below can each begin with AND.
    QRY->Add(QStringLiteral("WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND ST.idServicoTipoOS = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        if (cmbLocalizaPor->currentIndex() == 1) {
            QRY->AddCondition(
                exq::contracts::NomeDoServicoContem(DM->ADOConnection1, EdtTextoLocaliza->text(), QStringLiteral("S")));
        } else {
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("T.nmTipoOS"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
        }
    }
    // The key comes last so that rows with equal service and type names keep a stable order.
    QRY->Add(QStringLiteral("ORDER BY S.dsServico, T.nmTipoOS, ST.idServicoTipoOS"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

void TfrmCadServicoTipoOS::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("Servico"), QStringLiteral("Serviço"), 350, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmTipoOS"), QStringLiteral("Tipo"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("vlCredito"), QStringLiteral("Crédito"), 100, dbg, TSemFormato);
    // Only the current credit has a column in the list; the new and old ones are selected for
    // SetFields.
    QRY->setFormatter(QStringLiteral("vlCredito"), dinheiro);
}

// Offers only services that are both active and administrative. When a record points to a service
// outside that filter, setChave finds no entry and the combo is left with no selection instead of
// showing another service.
void TfrmCadServicoTipoOS::MontaServicos()
{
    cmbServico->Preenche(QStringLiteral("SELECT idServico, dsServico || ' - ' || fnFormataMoeda(vlServico) AS Texto "
                                        "FROM cntServico WHERE flAtivo = 1 AND flAdministrativo = 1 "
                                        "ORDER BY dsServico, vlServico, idServico"),
                         {}, QStringLiteral("idServico"), QStringLiteral("Texto"));
    if (!cmbServico->setChave(idServico))
        cmbServico->setCurrentIndex(-1);
}

void TfrmCadServicoTipoOS::MontaTipos()
{
    cmbTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY idTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
    if (!cmbTipoOS->setChave(idTipoOS))
        cmbTipoOS->setCurrentIndex(-1);
}

void TfrmCadServicoTipoOS::RetornaDados()
{
    MontaServicos();
    MontaTipos();
}

// Shared by insert and update, which differ only in the key they send. Service and type are read
// from the combos, not from idServico and idTipoOS, which may lag behind the user's choice.
void TfrmCadServicoTipoOS::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QStringLiteral("@idTipoOS"), cmbTipoOS->Chave());
    sp.setParam(QStringLiteral("@idServico"), cmbServico->Chave());
    sp.setParam(QStringLiteral("@vlCredito"), QVariant::fromValue(edtCredito->Valor()));
    sp.setParam(QStringLiteral("@vlNovoCredito"), QVariant::fromValue(edtNovoCredito->Valor()));
    sp.setParam(QStringLiteral("@vlCreditoAntigo"), QVariant::fromValue(edtVlCreditoAntigo->Valor()));
}

void TfrmCadServicoTipoOS::SetInsert()
{
    // The key goes in as null and is read back from the same parameter by SetKey, so SetKey is
    // only meaningful after the insert procedure has run.
    SPI->setParam(QStringLiteral("@idServicoTipoOs"), QVariant());
    Parametros(*SPI);
}

void TfrmCadServicoTipoOS::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idServicoTipoOs"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadServicoTipoOS::SetDelete()
{
    SPD->setParam(QStringLiteral("@idServicoTipoOs"), ChaveID);
}

void TfrmCadServicoTipoOS::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idServicoTipoOs")).toInt();
}

void TfrmCadServicoTipoOS::SetFields()
{
    // Without a row, the key and the controls keep their previous contents.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idServicoTipoOS")).toInt();
    idServico = QRY->FieldByName(QStringLiteral("idServico")).toInt();
    idTipoOS = QRY->FieldByName(QStringLiteral("idTipoOS")).toInt();
    edtCredito->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlCredito"))));
    edtNovoCredito->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlNovoCredito"))));
    edtVlCreditoAntigo->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlCreditoAntigo"))));
    // Must follow the two key assignments above, since refilling the combos reselects by those
    // fields.
    RetornaDados();
}

void TfrmCadServicoTipoOS::Foco()
{
    cmbServico->setFocus();
}

// A service chosen in the lookup becomes the selection. If the lookup returns nothing, the combo's
// current choice is saved first, because refilling would otherwise restore the older key: with
// idServico 7 and 9 picked in the combo, cancelling sets idServico to 9 and 9 stays selected. An
// empty combo leaves idServico unchanged.
void TfrmCadServicoTipoOS::btnServicoClick()
{
    const QPoint onde = exq::frames::PosicaoDaConsulta(this);
    if (const std::optional<int> chave =
            Local->ConsultaChave(QStringLiteral("TfrmCadServico"), false, onde.x(), onde.y()))
        idServico = *chave;
    else if (const QVariant atual = cmbServico->Chave(); !exq::db::isNull(atual))
        idServico = atual.toInt();
    // The list is refilled even after a cancelled lookup, so services edited there show their new
    // name and value. The type combo is not touched.
    MontaServicos();
}

void TfrmCadServicoTipoOS::btnTipoOSClick()
{
    const QPoint onde = exq::frames::PosicaoDaConsulta(this);
    // RetornaDados below refills both combos, so the service picked but not yet saved has to be
    // remembered too, whatever the lookup returns.
    if (const QVariant atual = cmbServico->Chave(); !exq::db::isNull(atual))
        idServico = atual.toInt();
    if (const std::optional<int> chave =
            Local->ConsultaChave(QStringLiteral("TfrmCadTipoOS"), false, onde.x(), onde.y()))
        idTipoOS = *chave;
    else if (const QVariant atual = cmbTipoOS->Chave(); !exq::db::isNull(atual))
        idTipoOS = atual.toInt();
    RetornaDados();
}

EXQ_REGISTER_SCREEN(TfrmCadServicoTipoOS)
