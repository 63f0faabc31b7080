/*
 * Edits the rows of cntParametro on top of the TfrmCad_SP frame. MontaQry builds the query for
 * listing, searching or loading a row, SetFields copies the loaded row into the edits, and
 * Parametros passes the edits to the insert or the update procedure. ChaveID ties the steps
 * together: SetFields takes it from the row, SetKey from the insert's output, and MontaQry,
 * SetUpdate and SetDelete use it to name the row.
 */
#include "registries/screens/ufrmCadParametro.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringConverter>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kDireitoTela = 106010000, kDireitoInclui = 104030001, kDireitoAltera = 104030002,
                 kDireitoExclui = 104030005;

// The variable exists so that the lambda runs when the program's statics are initialised; its
// value carries nothing. The rights are thus registered without waiting for the screen to be
// opened.
const bool direitosRegistrados = [] {
    exq::direitos::RegistraOperacoesDeCadastro(QStringLiteral("Cadastro de Parâmetros"), kDireitoInclui, kDireitoAltera,
                                               kDireitoExclui);
    return true;
}();

} // namespace

TfrmCadParametro::TfrmCadParametro(QWidget* parent) : TfrmCad_SP(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Parâmetros"));
    exq::direitos::SetTag(this, kDireitoTela);
    // The buttons carry the same constants that were registered above, so a right changed in one
    // place must be changed in both. Using the constants rather than the numbers keeps them in
    // step.
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    exq::direitos::SetTag(tbtExclui, kDireitoExclui);
    setProcedimentos(QStringLiteral("dbo.SPIcntParametro"), QStringLiteral("dbo.SPUcntParametro"),
                     QStringLiteral("dbo.SPDcntParametro"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome"));

    auto* externo = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    // The fields take the width; a label too long for the row puts its field below it.
    formulario->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formulario->setRowWrapPolicy(QFormLayout::WrapLongRows);
    externo->addLayout(formulario);
    edtNome = new QLineEdit(tbsDados);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    formulario->addRow(QStringLiteral("Nome"), edtNome);
    edtValorTexto = new QLineEdit(tbsDados);
    edtValorTexto->setObjectName(QStringLiteral("edtValorTexto"));
    formulario->addRow(QStringLiteral("Valor Texto"), edtValorTexto);
    edtValorReal = new TFloatEdt(tbsDados);
    edtValorReal->setObjectName(QStringLiteral("edtValorReal"));
    // Rates are stored as fractions (0,015 for 1,5 %): the column keeps every decimal, and so
    // does the field; amounts show their two.
    edtValorReal->setCasasDecimais(2, 6);
    formulario->addRow(QStringLiteral("Valor Real"), edtValorReal);
    edtValorInteiro = new TIntegerEdt(tbsDados);
    edtValorInteiro->setObjectName(QStringLiteral("edtValorInteiro"));
    formulario->addRow(QStringLiteral("Valor Inteiro"), edtValorInteiro);
    edtValorData = new QLineEdit(tbsDados);
    edtValorData->setObjectName(QStringLiteral("edtValorData"));
    // With this mask an empty edit displays __/__/____, and the separators stay at fixed
    // positions. DataDigitada relies on that layout.
    edtValorData->setInputMask(QStringLiteral("99/99/9999;_"));
    formulario->addRow(QStringLiteral("Valor Data"), edtValorData);
    chkValorBoolean = new QCheckBox(QStringLiteral("Valor Boolean"), tbsDados);
    chkValorBoolean->setObjectName(QStringLiteral("chkValorBoolean"));
    formulario->addRow(QString(), chkValorBoolean);
    mmoValorMemo = new QPlainTextEdit(tbsDados);
    mmoValorMemo->setObjectName(QStringLiteral("mmoValorMemo"));
    formulario->addRow(QStringLiteral("Valor Texto de Parágrafo"), mmoValorMemo);
    btnAbrirArquivo = new QPushButton(QStringLiteral("Abrir Arquivo..."), tbsDados);
    btnAbrirArquivo->setObjectName(QStringLiteral("btnAbrirArquivo"));
    // In a QDialog, Enter pressed in a field can trigger an auto-default button; here that would
    // open the file picker.
    btnAbrirArquivo->setAutoDefault(false);
    formulario->addRow(QString(), btnAbrirArquivo);
    connect(btnAbrirArquivo, &QPushButton::clicked, this, [this] { btnAbrirArquivoClick(); });
}

void TfrmCadParametro::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // Several columns are selected twice: under their own names for SetFields, and under caption
    // aliases for the grid columns that SetVisible adds. Renaming an alias means changing
    // SetVisible too.
    QRY->Add(QStringLiteral("SELECT idParametro, nmParametro, vlTexto, vlReal, vlInteger, vlData, vlBoolean, vlMemo, "
                            "idUsuario,"));
    QRY->Add(QStringLiteral("nmParametro AS \"Nome\", vlReal AS \"Valor Real\", vlInteger AS \"Valor Inteiro\", "
                            "vlData AS \"Valor Data\","));
    // The CASE has no ELSE, so a NULL flag stays NULL instead of reading as 'Não'.
    QRY->Add(QStringLiteral("CASE vlBoolean WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END AS \"Valor Boolean\", "
                            "vlTexto AS \"Valor Texto\""));
    QRY->Add(QStringLiteral("FROM cntParametro"));
    // A condition that is true for every row, so that the key filter can start with AND.
    QRY->Add(QStringLiteral("WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idParametro = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        QRY->AddCondition(exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("cntParametro"),
                                                                               .column = QStringLiteral("nmParametro"),
                                                                               .text = EdtTextoLocaliza->text()}));
    }
    // Added last because the conditions above still extend the WHERE clause.
    QRY->Add(QStringLiteral("ORDER BY nmParametro"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

void TfrmCadParametro::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("Nome"), QStringLiteral("Nome"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Valor Real"), QStringLiteral("Valor Real"), 80, dbg, TSemFormato);
    // Rates are stored as fractions: shown whole, with the decimal comma, never rounded to cents.
    QRY->setFormatter(QStringLiteral("Valor Real"), [](const QVariant& valor) {
        // A NULL gives a blank cell, so it can't be mistaken for a stored zero. The shortest form
        // keeps just the digits the number needs: 0.015 is shown as 0,015 and 1250.5 as 1.250,5.
        if (exq::db::isNull(valor))
            return QString();
        return QLocale(QLocale::Portuguese, QLocale::Brazil)
            .toString(valor.toDouble(), 'f', QLocale::FloatingPointShortest);
    });
    Local->AdicionaColuna(QStringLiteral("Valor Inteiro"), QStringLiteral("Valor Inteiro"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Valor Data"), QStringLiteral("Valor Data"), 80, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("Valor Boolean"), QStringLiteral("Valor Boolean"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Valor Texto"), QStringLiteral("Valor Texto"), 300, dbg, TSemFormato);
}

QVariant TfrmCadParametro::DataDigitada(const QString& textoMascarado)
{
    QString texto = textoMascarado;
    texto.replace(QLatin1Char('_'), QLatin1Char(' '));
    // The day alone decides whether the date is blank. __/__/____ and __/05/2024 both give Null,
    // while 05/__/____ goes on to the parser, is found invalid and throws.
    if (texto.left(2).trimmed().isEmpty())
        return QVariant();
    const QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    // The message quotes the text as it was typed, underscores included, not the copy with spaces.
    if (!data.isValid())
        throw exq::db::DbError(QStringLiteral("'%1' não é uma data válida.").arg(textoMascarado));
    return QDateTime(data, QTime(0, 0));
}

// Shared by SetInsert and SetUpdate, so a new column has to be added just once here. The date is
// read through displayText because QLineEdit's text() drops the mask's blanks, and the day could
// then no longer be found in the first two characters.
void TfrmCadParametro::Parametros(exq::db::StoredProc& sp) const
{
    // The date first: an invalid one stops the save before anything is passed on.
    const QVariant dataDigitada = DataDigitada(edtValorData->displayText());
    sp.setParam(QStringLiteral("@nmParametro"), edtNome->text());
    sp.setParam(QStringLiteral("@vlTexto"), edtValorTexto->text());
    sp.setParam(QStringLiteral("@vlReal"), edtValorReal->Valor());
    sp.setParam(QStringLiteral("@vlInteger"), edtValorInteiro->Valor());
    sp.setParam(QStringLiteral("@vlData"), dataDigitada);
    sp.setParam(QStringLiteral("@vlBoolean"), chkValorBoolean->isChecked());
    sp.setParam(QStringLiteral("@vlMemo"), mmoValorMemo->toPlainText());
    // Whoever saves the row is its author.
    sp.setParam(QStringLiteral("@idUsuario"), Local->idUsuario);
}

// No key is passed: the insert procedure hands it back, and SetKey picks it up.
void TfrmCadParametro::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadParametro::SetUpdate()
{
    Parametros(*SPU);
    SPU->setParam(QStringLiteral("@idParametro"), ChaveID);
}

void TfrmCadParametro::SetDelete()
{
    SPD->setParam(QStringLiteral("@idParametro"), ChaveID);
}

// Needs SPI to have run, since it reads that procedure's output parameter. A Null output leaves
// ChaveID at 0 rather than at the key of the row shown before.
void TfrmCadParametro::SetKey()
{
    const QVariant chave = SPI->output(QStringLiteral("@idParametro"));
    ChaveID = exq::db::isNull(chave) ? 0 : chave.toInt();
}

void TfrmCadParametro::SetFields()
{
    // With no row, the edits and ChaveID keep what they had.
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idParametro")).toInt();
    edtNome->setText(QRY->FieldByName(QStringLiteral("nmParametro")).toString().trimmed());
    edtValorTexto->setText(QRY->FieldByName(QStringLiteral("vlTexto")).toString().trimmed());
    mmoValorMemo->setPlainText(QRY->FieldByName(QStringLiteral("vlMemo")).toString().trimmed());
    // A NULL number turns into 0 here, as a null QVariant converts to zero.
    edtValorReal->setValor(QRY->FieldByName(QStringLiteral("vlReal")).toDouble());
    edtValorInteiro->setValor(QRY->FieldByName(QStringLiteral("vlInteger")).toInt());
    // A row without a date must clear the edit, or the date of the previously loaded row would
    // stay on screen and be sent with the next save.
    const QDateTime dataGravada = exq::db::asDateTime(QRY->FieldByName(QStringLiteral("vlData")));
    if (dataGravada.isValid())
        edtValorData->setText(dataGravada.toString(QStringLiteral("dd/MM/yyyy")));
    else
        edtValorData->clear();
    chkValorBoolean->setChecked(exq::db::asBool(QRY->FieldByName(QStringLiteral("vlBoolean"))));
}

void TfrmCadParametro::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

void TfrmCadParametro::btnAbrirArquivoClick()
{
    const QString caminho = exq::DialogService::current().pickOpenFile(
        QStringLiteral("Abrir Arquivo"), QString(),
        QStringLiteral("Arquivo de Texto (TXT) (*.txt);;Página de intenet (HTML) (*.html *.htm);;"
                       "Todos os Arquivos (*.*)"));
    // An empty path means that no file was picked; the memo keeps its text.
    if (caminho.isEmpty())
        return;
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Local->MSG_OK(QStringLiteral("Não foi possível abrir o arquivo %1:\n\n%2").arg(caminho, arquivo.errorString()),
                      true);
        return;
    }
    QTextStream leitor(&arquivo);
    leitor.setEncoding(QStringConverter::Utf8);
    QStringList linhas;
    // Reading by line drops the line endings, and the join puts a plain line feed between lines. A
    // file holding "a", "b" and a final line break therefore arrives as two lines with nothing
    // after "b". The result replaces the whole memo, but reaches the table just when the record is
    // saved.
    while (!leitor.atEnd())
        linhas << leitor.readLine();
    mmoValorMemo->setPlainText(linhas.join(QLatin1Char('\n')));
}

EXQ_REGISTER_SCREEN(TfrmCadParametro)
