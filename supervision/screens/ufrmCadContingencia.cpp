/*
 * Maintains the contingency rows of the branches on top of the base screen TfrmCad_SP, which holds
 * the toolbar, the grid, the query and the three stored procedures. The overrides here supply the
 * parts that differ: the SQL, the grid columns, the procedure parameters and the copying of a row
 * into the fields. ChaveID ties them together, as SetFields and SetKey set it, while MontaQry,
 * SetUpdate and SetDelete read it. The branch is kept twice, as the combo's selection and as
 * idFilial, so that the combo can be refilled without losing the row's branch.
 */
#include "supervision/screens/ufrmCadContingencia.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/services/RightsServices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Initialised at program start, so the three rights are registered before a window of this class
// exists. The bool has no use of its own; it only gives the call a place to run.
const bool direitosUfrmCadContingencia = [] {
    exq::direitos::RegistraOperacoesDeCadastro(QStringLiteral("Cadastro de Contingência"),
                                               TfrmCadContingencia::kDireitoInclui, TfrmCadContingencia::kDireitoAltera,
                                               TfrmCadContingencia::kDireitoExclui);
    return true;
}();

// Limits the whole field, so all the addresses and their semicolons share these 70 characters.
constexpr int kTamanhoEmail = 70;
// Rows of the list outside a search.
constexpr int kLinhasDaLista = 100;

} // namespace

TfrmCadContingencia::TfrmCadContingencia(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadContingencia"));
    setWindowTitle(QStringLiteral("Cadastro de Contingência"));
    // These keys must be the same ones registered at start-up, or a button would answer to a right
    // that the registration does not list.
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    exq::direitos::SetTag(tbtExclui, kDireitoExclui);
    setProcedimentos(QStringLiteral("SPIfunContingencia"), QStringLiteral("SPUfunContingencia"),
                     QStringLiteral("SPDfunContingencia"));
    cmbLocalizaPor->addItem(QStringLiteral("Filial"));

    auto* layout = new QVBoxLayout(tbsDados);
    auto* grade = new QGridLayout;
    cmbFilial = new QComboBox(tbsDados);
    cmbFilial->setObjectName(QStringLiteral("cmbFilial"));
    grade->addWidget(new QLabel(QStringLiteral("Filial"), tbsDados), 0, 0);
    grade->addWidget(cmbFilial, 1, 0, 1, 2);
    edtDsEmail = new QLineEdit(tbsDados);
    edtDsEmail->setObjectName(QStringLiteral("edtDsEmail"));
    edtDsEmail->setMaxLength(kTamanhoEmail);
    lblDicaEmail = new QLabel(QStringLiteral("Para mais de um e-mail, separe-os com ponto e vírgula (;).\n"
                                             "Ex.: plantao@exemplo.com.br;supervisao@exemplo.com.br"),
                              tbsDados);
    lblDicaEmail->setObjectName(QStringLiteral("lblDicaEmail"));
    grade->addWidget(new QLabel(QStringLiteral("Email(s) que recebe(m) o alerta"), tbsDados), 2, 0);
    grade->addWidget(edtDsEmail, 3, 0);
    grade->addWidget(lblDicaEmail, 3, 1);
    EdtQtSuportada = new TIntegerEdt(tbsDados);
    EdtQtSuportada->setObjectName(QStringLiteral("EdtQtSuportada"));
    EdtQtAlerta = new TIntegerEdt(tbsDados);
    EdtQtAlerta->setObjectName(QStringLiteral("EdtQtAlerta"));
    grade->addWidget(new QLabel(QStringLiteral("Quantidade de Serviços suportada:"), tbsDados), 4, 0);
    grade->addWidget(EdtQtSuportada, 5, 0);
    grade->addWidget(new QLabel(QStringLiteral("Quantidade de Serviços para alertar:"), tbsDados), 6, 0);
    grade->addWidget(EdtQtAlerta, 7, 0);
    layout->addLayout(grade);
    layout->addStretch(1);
}

void TfrmCadContingencia::FormShow()
{
    TfrmCad_SP::FormShow();
    montaFilial();
}

// Refills the combo and then selects idFilial again, since a refill drops the selection. A value
// below 1 means no branch and selects the prompt at index 0.
void TfrmCadContingencia::montaFilial()
{
    Local->MontaCbb(QStringLiteral("-- ESCOLHA UMA FILIAL --"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cmbFilial, QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial, idFilial"));
    cmbFilial->setCurrentIndex(idFilial < 1 ? 0 : Local->RetornaIndexComboBox(cmbFilial, idFilial));
}

// Builds the SELECT for the grid and for a single row. "WHERE 1 = 1" lets each condition start
// with AND. The two tests are independent: if PreencherCampos is set during a search, the row must
// match both the key and the text.
void TfrmCadContingencia::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(
        QStringLiteral("SELECT C.idContingencia, C.idFilial, C.qtSuportada, C.qtAlerta, C.dsEmailAlerta, "
                       "F.nmFilial FROM funContingencia C JOIN tbgFilial F ON C.idFilial = F.idFilial WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND C.idContingencia = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        QRY->Add(QStringLiteral("AND ") +
                 exq::frames::CondicaoContem(QStringLiteral("F.nmFilial"), QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    }
    QRY->Add(QStringLiteral("ORDER BY F.nmFilial, C.idContingencia"));
    // The row limit of 100 applies outside a search; a search passes 0 instead, so that the limit
    // for browsing does not cut its matches.
    QRY->Limitar(Op == TOperacao::l ? 0 : kLinhasDaLista);
}

void TfrmCadContingencia::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 170, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("qtSuportada"), QStringLiteral("Qt. Suporta"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("qtAlerta"), QStringLiteral("Qt. Alerta"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsEmailAlerta"), QStringLiteral("Email"), 300, dbg, TSemFormato);
}

// Shared by insert and update, so a new column has to be added here once and in both procedures. A
// negative key from the combo is sent as 0.
void TfrmCadContingencia::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@idFilial"), std::max(0, Local->CbbChave(cmbFilial)));
    sp.setParam(QStringLiteral("@qtSuportada"), EdtQtSuportada->Valor());
    sp.setParam(QStringLiteral("@qtAlerta"), EdtQtAlerta->Valor());
    sp.setParam(QStringLiteral("@dsEmailAlerta"), edtDsEmail->text());
}

void TfrmCadContingencia::SetInsert()
{
    Parametros(*SPI);
}

// Besides the common values, an update needs the key to tell the procedure which row to change.
void TfrmCadContingencia::SetUpdate()
{
    Parametros(*SPU);
    SPU->setParam(QStringLiteral("@idContingencia"), ChaveID);
}

void TfrmCadContingencia::SetDelete()
{
    SPD->setParam(QStringLiteral("@idContingencia"), ChaveID);
}

// Reads the key that the insert procedure returned, so it has a value only after SPI has run.
// MontaQry can then select the new row by ChaveID.
void TfrmCadContingencia::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idContingencia")).toInt();
}

// With no open query or no row, the fields and ChaveID keep their former values. idFilial is
// stored before the combo is positioned, and montaFilial uses it again when the list is refilled.
void TfrmCadContingencia::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idContingencia")).toInt();
    edtDsEmail->setText(QRY->FieldByName(QStringLiteral("dsEmailAlerta")).toString().trimmed());
    EdtQtSuportada->setValor(QRY->FieldByName(QStringLiteral("qtSuportada")).toInt());
    EdtQtAlerta->setValor(QRY->FieldByName(QStringLiteral("qtAlerta")).toInt());
    idFilial = QRY->FieldByName(QStringLiteral("idFilial")).toInt();
    cmbFilial->setCurrentIndex(idFilial < 1 ? 0 : Local->RetornaIndexComboBox(cmbFilial, idFilial));
}

void TfrmCadContingencia::Foco()
{
    cmbFilial->setFocus();
}

EXQ_REGISTER_SCREEN(TfrmCadContingencia)
