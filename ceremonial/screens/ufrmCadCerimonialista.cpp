/*
 * Edits one record at a time that links a person to a function, on top of a base screen that runs
 * the list query and the insert, update and delete procedures. MontaQry builds the list from the
 * search box, SetFields copies the current row into the controls, and Parametros sends them back
 * for both kinds of write. The person is held in idPessoa, while EdtPessoa shows just the name, so
 * code that changes one must change the other. Saving first passes through ValidaGravacao, which
 * wants a person, a function and no other record with the same pair.
 */
#include "ceremonial/screens/ufrmCadCerimonialista.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/frames/LookupOpener.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadCerimonialista)

namespace {

// The values are positions in cmbLocalizaPor, so they must keep the order of the addItems call in
// the constructor.
enum LocalizarCerimonialista { CerimonialistaPorNome, CerimonialistaPorFuncao, CerimonialistaPorCPF };

// Keeps the digits and drops the rest, so "123.456.789-09" gives "12345678909"; text without
// digits gives an empty string.
QString soDigitos(const QString& texto)
{
    QString digitos;
    for (const QChar c : texto) {
        if (c.isDigit())
            digitos += c;
    }
    return digitos;
}

} // namespace

TfrmCadCerimonialista::TfrmCadCerimonialista(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadCerimonialista"));
    setWindowTitle(QStringLiteral("Cadastro de Cerimonialista "));
    setProcedimentos(QStringLiteral("SPIcerCerimonialista"), QStringLiteral("SPUcerCerimonialista"),
                     QStringLiteral("SPDcerCerimonialista"));
    cmbLocalizaPor->addItems({QStringLiteral("Nome"), QStringLiteral("Função"), QStringLiteral("CPF")});

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    EdtPessoa = new QLineEdit(tbsDados);
    EdtPessoa->setObjectName(QStringLiteral("EdtPessoa"));
    // Read-only because typed text could not set idPessoa; the name changes through the search
    // action, SetFields or the base screen.
    EdtPessoa->setReadOnly(true);
    // Ties the field to the person right, the same one EdtPessoaRightButtonClick checks before it
    // opens the search.
    exq::direitos::SetTag(EdtPessoa, kDireitoPessoa);
    EdtPessoaRightButton =
        EdtPessoa->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    EdtPessoaRightButton->setObjectName(QStringLiteral("EdtPessoaRightButton"));
    connect(EdtPessoaRightButton, &QAction::triggered, this, [this] { EdtPessoaRightButtonClick(); });
    formulario->addRow(QStringLiteral("Nome"), EdtPessoa);
    cmbTipoFuncao = new exq::QueryCombo(tbsDados);
    cmbTipoFuncao->setObjectName(QStringLiteral("cmbTipoFuncao"));
    // The prompt is the null entry, at index 0, which is why ValidaGravacao takes an index of 0 or
    // less as no function chosen.
    cmbTipoFuncao->setEntradaNula(QStringLiteral("--ESCOLHA UMA FUNÇÃO"));
    formulario->addRow(QStringLiteral("Função"), cmbTipoFuncao);
    chkDesativado = new QCheckBox(QStringLiteral("Desativado"), tbsDados);
    chkDesativado->setObjectName(QStringLiteral("chkDesativado"));
    formulario->addRow(QString(), chkDesativado);
    layout->addLayout(formulario);
    layout->addStretch(1);
}

void TfrmCadCerimonialista::AposFormShow()
{
    // The functions have to be in the combo before SetFields can select a record's function by its
    // key.
    MontaFuncao();
}

void TfrmCadCerimonialista::MontaFuncao()
{
    cmbTipoFuncao->Preenche(QStringLiteral("SELECT idTipoFuncao, nmTipoFuncao FROM cerTipoFuncao "
                                           "ORDER BY nmTipoFuncao, idTipoFuncao"),
                            {}, QStringLiteral("idTipoFuncao"), QStringLiteral("nmTipoFuncao"));
}

void TfrmCadCerimonialista::MontaQry(bool PreencherCampos)
{
    Q_UNUSED(PreencherCampos);
    QRY->Clear();
    // The inner joins leave out a record whose function or person has no match, and they bring in
    // the names that the search and the grid use.
    QRY->Add(QStringLiteral("SELECT C.idCerimonialista, C.idPessoa, C.idTipoFuncao, C.flAtivo, P.nmPessoa, P.cdCPF, "
                            "T.nmTipoFuncao FROM cerCerimonialista C "
                            "JOIN cerTipoFuncao T ON T.idTipoFuncao = C.idTipoFuncao "
                            "JOIN vwPessoa P ON P.idPessoa = C.idPessoa WHERE 1 = 1"));
    // The list follows the search typed, also when it is read again after a save.
    const QString texto = EdtTextoLocaliza->text();
    // With no text typed, no condition is added and the list is just the first 20 records by name.
    if (!texto.isEmpty()) {
        switch (cmbLocalizaPor->currentIndex()) {
        case CerimonialistaPorFuncao:
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("T.nmTipoFuncao"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(texto));
            break;
        case CerimonialistaPorCPF: {
            // The whole CPF, by its digits however it was typed.
            QRY->Add(QStringLiteral("AND P.cdCPF = :cpf"));
            // An equality test, unlike the two name searches: the digits typed must make up the
            // whole number, not a part of it.
            QRY->Bind(QStringLiteral(":cpf"), soDigitos(texto));
            break;
        }
        // The name search also covers a combo with nothing selected, whose index is -1.
        default:
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("P.nmPessoa"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(texto));
        }
    }
    // The key settles the order of records with the same name, so the cut at 20 rows falls in the
    // same place on each reading.
    QRY->Add(QStringLiteral("ORDER BY P.nmPessoa, C.idCerimonialista"));
    QRY->Limitar(20);
}

void TfrmCadCerimonialista::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Nome"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("cdCPF"), QStringLiteral("CPF"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmTipoFuncao"), QStringLiteral("Função"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("flAtivo"), QStringLiteral("Ativo"), 80, dbg, TBooleanColumn);
}

// Shared by insert and update, so a new field is added here once; the record's own key is left to
// SetUpdate because the insert returns it instead.
void TfrmCadCerimonialista::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@idPessoa"), idPessoa);
    sp.setParam(QStringLiteral("@idTipoFuncao"), cmbTipoFuncao->Chave());
    // The box says the opposite of the column: ticked sends flAtivo 0, unticked sends 1. SetFields
    // inverts it again when reading.
    sp.setParam(QStringLiteral("@flAtivo"), chkDesativado->isChecked() ? 0 : 1);
}

void TfrmCadCerimonialista::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadCerimonialista::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idCerimonialista"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadCerimonialista::SetDelete()
{
    SPD->setParam(QStringLiteral("@idCerimonialista"), ChaveID);
}

void TfrmCadCerimonialista::SetKey()
{
    // The insert procedure hands back the new key in an output parameter, so this can be read just
    // after SPI has run.
    ChaveID = SPI->output(QStringLiteral("@idCerimonialista")).toInt();
}

void TfrmCadCerimonialista::SetFields()
{
    // With no current row the controls and idPessoa stay as they were.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idCerimonialista")).toInt();
    // idPessoa is loaded along with the name, since saving sends the number and not the text
    // shown.
    idPessoa = QRY->FieldByName(QStringLiteral("idPessoa")).toInt();
    EdtPessoa->setText(QRY->FieldByName(QStringLiteral("nmPessoa")).toString().trimmed());
    cmbTipoFuncao->setChave(QRY->FieldByName(QStringLiteral("idTipoFuncao")));
    chkDesativado->setChecked(!exq::db::asBool(QRY->FieldByName(QStringLiteral("flAtivo"))));
}

void TfrmCadCerimonialista::Foco()
{
    EdtPessoa->selectAll();
    EdtPessoa->setFocus();
}

void TfrmCadCerimonialista::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // Forgets the person of the record shown before; otherwise a new record could be saved for
    // that person without a choice being made. ValidaGravacao refuses 0.
    idPessoa = 0;
}

bool TfrmCadCerimonialista::ValidaGravacao()
{
    if (idPessoa <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione uma Pessoa!"), true);
        EdtPessoa->setFocus();
        return false;
    }
    if (cmbTipoFuncao->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione a Função!"), true);
        cmbTipoFuncao->setFocus();
        return false;
    }
    // Counts other records with the same person and function. On update the record's own key is
    // excluded: saving record 7 unchanged counts 0 and passes, while a second record with the same
    // pair counts 1 and is refused. An insert has no key yet and binds 0.
    const int outros = DM->ADOConnection1
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM cerCerimonialista WHERE idPessoa = :p "
                                                  "AND idTipoFuncao = :f AND idCerimonialista <> :id"),
                                   {{QStringLiteral(":p"), idPessoa},
                                    {QStringLiteral(":f"), cmbTipoFuncao->Chave()},
                                    {QStringLiteral(":id"), Op == TOperacao::u ? ChaveID : 0}})
                           .toInt();
    if (outros > 0) {
        Local->MSG_OK(QStringLiteral("Já existe um Cadastro para Pessoa Selecionada na Função Informada!"), true);
        cmbTipoFuncao->setFocus();
        return false;
    }
    return true;
}

void TfrmCadCerimonialista::tbtGravaClick()
{
    // Checked before the base class starts its save, so a refusal leaves the procedures uncalled
    // and the typed values in place.
    if (!ValidaGravacao())
        return;
    TfrmCad_SP::tbtGravaClick();
}

void TfrmCadCerimonialista::EdtPessoaRightButtonClick()
{
    // The person search may have been disabled by the rights; the handler tests them again.
    if (!Local->TemDireito(kDireitoPessoa) || !EdtPessoa->isEnabled() || (Op != TOperacao::i && Op != TOperacao::u))
        return;
    exq::registries::ConsultaDePessoa consulta;
    consulta.cpfObrigatorio = true;
    consulta.posicao = exq::frames::PosicaoDaConsulta(this, 25, 25);
    // On update the search receives the person already linked; on insert consulta.idPessoa keeps
    // its default.
    if (Op == TOperacao::u)
        consulta.idPessoa = idPessoa;
    // An empty result means no person was chosen, and both the number and the name shown are then
    // left alone.
    const std::optional<int> chave = exq::registries::ConsultaPessoaFisica(consulta);
    if (!chave)
        return;
    idPessoa = *chave;
    // The search returns just the key, so the name is read from the database and trimmed, as
    // SetFields does.
    EdtPessoa->setText(DM->ADOConnection1
                           .scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"),
                                   {{QStringLiteral(":p"), idPessoa}})
                           .toString()
                           .trimmed());
}
