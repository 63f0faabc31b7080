/*
 * Lists requests to delete an order (OS) and gives the base screen TfrmExclusaoSolicitacao what is
 * particular to orders: the query, the grid columns, the detail fields, the deletion procedure and
 * the result messages. MontaQry builds the SQL from the operation, the search box and ChaveID.
 * SetFields then copies the current row into ChaveID and idOS, and Chaves passes that idOS on for
 * the reply. A row must therefore have been loaded before Chaves is used.
 */
#include "supervision/screens/exclusao/ufrmExclusaoOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/FoldedSearch.h"
#include "supervision/SolicitacoesOS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

EXQ_REGISTER_SCREEN(TfrmExclusaoOS)

namespace {

// The values are positions in cmbLocalizaPor, so their order must match the items added in the
// constructor; reordering one alone would search the wrong column.
enum Busca { PorOS = 0, PorFalecido = 1, PorFilial = 2 };

// The order number typed in the search: digits only; empty when it is not one.
QString NumeroDaOS(const QString& texto)
{
    // Eighteen digits always fit a signed 64-bit integer, so the later toLongLong cannot overflow.
    // " 0042 " gives "0042", while "12-3" or a 19-digit number gives an empty string.
    static const QRegularExpression formato(QStringLiteral("^\\d{1,18}$"));
    const QString t = texto.trimmed();
    return formato.match(t).hasMatch() ? t : QString();
}

// The parent widget owns the field and deletes it. Users cannot type in it; its text is set by
// SetFields.
QLineEdit* campo(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

} // namespace

TfrmExclusaoOS::TfrmExclusaoOS(QWidget* parent) : TfrmExclusaoSolicitacao(parent)
{
    setWindowTitle(QStringLiteral("Exclusão de OS"));
    setProcedimentos(QString(), QString(), QString::fromLatin1(exq::supervision::kSP_Deleta_OS));
    cmbLocalizaPor->addItems({QStringLiteral("OS"), QStringLiteral("Falecido"), QStringLiteral("Filial")});
    edtcdOS = campo(tbsDados, "edtcdOS");
    edtnmFilial = campo(tbsDados, "edtnmFilial");
    edtNmFalecido = campo(tbsDados, "edtNmFalecido");
    EdtDtOS = campo(tbsDados, "EdtDtOS");
    const std::pair<const char*, QLineEdit*> campos[] = {
        {"OS", edtcdOS}, {"Filial", edtnmFilial}, {"Falecido", edtNmFalecido}, {"Data desta OS", EdtDtOS}};
    int coluna = 0;
    for (const auto& [rotulo, edit] : campos) {
        CamposDoRegistro->addWidget(new QLabel(QString::fromUtf8(rotulo), tbsDados), 0, coluna);
        // The label uses the column first and the increment comes only here, so both share it:
        // "Falecido" has its label at row 0, column 2 and its field at row 1, column 2.
        CamposDoRegistro->addWidget(edit, 1, coluna++);
        CamposSomenteLeitura << edit;
    }
}

// Rebuilds the statement from scratch on each call. The joins and the open-only filter are common
// to every use; the key and search conditions are added on top, with the key and order number
// bound as parameters.
void TfrmExclusaoOS::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT S.idSolicitacao, S.idOS, O.cdOS, S.dtSolicitacao, O.dtOS,"
                            " PF.nmPessoa, F.nmFilial, S.idStatus, S.dsAtendimento, S.dsMotivo,"
                            " PS.nmPessoa AS Solicitante, ST.nmStatus"));
    // A granted request stays listed once its order is gone.
    QRY->Add(QStringLiteral("FROM funSolicitacao S"));
    QRY->Add(QStringLiteral("LEFT JOIN funOS O ON O.idOS = S.idOS"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida"));
    QRY->Add(QStringLiteral("LEFT JOIN tbgPessoa PS ON PS.idPessoa = S.idUsuarioSolicitacao"));
    QRY->Add(QStringLiteral("LEFT JOIN funStatusSolicitacao ST ON ST.idStatus = S.idStatus"));
    // Always true, so that every optional condition below can start with AND whichever of them are
    // present.
    QRY->Add(QStringLiteral("WHERE 1 = 1"));
    if (!chkTodas->isChecked())
        QRY->Add(QStringLiteral("AND S.dtAtendida IS NULL"));
    if (PreencherCampos) {
        // Narrows the result to the one request held in ChaveID, which SetFields took from the
        // list.
        QRY->Add(QStringLiteral("AND S.idSolicitacao = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text().trimmed();
        switch (cmbLocalizaPor->currentIndex()) {
        case PorOS:
            // cdOS comes from the left-joined order, so a request whose order no longer exists has
            // null here and is not found by number.
            QRY->Add(QStringLiteral("AND O.cdOS = :codigo"));
            // An empty text converts to 0, since BtnLocalizaClick rejects malformed numbers but
            // lets a blank one through.
            QRY->Bind(QStringLiteral(":codigo"), NumeroDaOS(texto).toLongLong());
            break;
        case PorFalecido:
            // The alias passed must be the one given to the table in the joins above: PF is the
            // deceased, whereas PS is the requester from the same table.
            QRY->AddCondition(exq::db::FoldedSearch::startsWith(
                DM->ADOConnection1,
                exq::db::FoldedSearch::folded(QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"),
                                              QStringLiteral("PF")),
                QStringLiteral(":falecido"), texto));
            break;
        case PorFilial:
            QRY->AddCondition(exq::db::FoldedSearch::startsWith(
                DM->ADOConnection1,
                exq::db::FoldedSearch::folded(QStringLiteral("tbgFilial"), QStringLiteral("nmFilial"),
                                              QStringLiteral("F")),
                QStringLiteral(":filial"), texto));
            break;
        default:
            break;
        }
    }
    // The id breaks ties between requests with the same date, keeping the order stable when the
    // row count is limited.
    QRY->Add(QStringLiteral("ORDER BY S.dtSolicitacao, S.idSolicitacao"));
    QRY->Limitar(Op == TOperacao::l ? 0 : kLinhasDaLista);
}

// Checks the number before the base class runs the search, because MontaQry would turn invalid
// text into 0 without any message. Name searches and blank text go straight to the base class.
void TfrmExclusaoOS::BtnLocalizaClick()
{
    if (cmbLocalizaPor->currentIndex() == PorOS && !EdtTextoLocaliza->text().trimmed().isEmpty() &&
        NumeroDaOS(EdtTextoLocaliza->text()).isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe um número válido."), false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    TfrmExclusaoSolicitacao::BtnLocalizaClick();
}

// The column names must match those selected in MontaQry. The order's own columns come before the
// ones shared by request screens.
void TfrmExclusaoOS::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("cdOS"), QStringLiteral("OS"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtOS"), QStringLiteral("Dt. OS"), 100, dbg, TDateTimeColumn);
    AdicionaColunasDaSolicitacao();
}

void TfrmExclusaoOS::SetFields()
{
    // Without a current row everything stays as it was, including ChaveID and idOS from the row
    // loaded before.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idSolicitacao")).toInt();
    // Read from the request rather than the joined order, so it does not depend on the order row
    // still existing; a null becomes 0.
    idOS = QRY->FieldByName(QStringLiteral("idOS")).toInt();
    edtcdOS->setText(QRY->FieldByName(QStringLiteral("cdOS")).toString().trimmed());
    edtnmFilial->setText(QRY->FieldByName(QStringLiteral("nmFilial")).toString().trimmed());
    edtNmFalecido->setText(QRY->FieldByName(QStringLiteral("nmPessoa")).toString().trimmed());
    EdtDtOS->setText(DataDaLinha(QStringLiteral("dtOS")));
    MostraSolicitacao();
}

TfrmExclusaoSolicitacao::ChavesDaResposta TfrmExclusaoOS::Chaves() const
{
    // Pairs the parameter name with the idOS last stored by SetFields.
    return {QStringLiteral("@idOS"), idOS, QStringLiteral("@idSolicitacao"), QStringLiteral("@idusuario")};
}

QString TfrmExclusaoOS::RespostaDeferida() const
{
    return QString::fromLatin1(exq::supervision::kOSRemovida);
}

QString TfrmExclusaoOS::MensagemIndeferida() const
{
    return QStringLiteral("Os Indeferida Com Sucesso!");
}

QString TfrmExclusaoOS::MensagemDeferida() const
{
    return QStringLiteral("Os Excluída Com Sucesso!");
}
