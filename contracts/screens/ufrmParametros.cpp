/*
 * Edits stored settings on three tabs: two with the same boleto form, told apart by the prefix of
 * their keys, and one with limits for boletos. The constructor builds the controls without values,
 * and a tab is read from the stored parameters when it becomes current, which overwrites what its
 * fields held. Saving works on one tab at a time: its fields are checked, gathered into a list of
 * key, value and type, and handed to GravaTodos. Reading and saving must use the same key and type
 * for each field.
 */
#include "contracts/screens/ufrmParametros.h"

#include "contracts/LimitesDeBoleto.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"
#include "core/widgets/MoneyEdit.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

namespace chave = exq::contracts::chave;

// The prefixes are part of the stored keys, with the final " - " included: prefix plus "Cedente"
// is the full key. A changed character would make the tab read and write other parameters.
const QString kPrefixoAssociado = QStringLiteral("BOLETO EXEQUORIO BRADESCO - ");
const QString kPrefixoParticular = QStringLiteral("BOLETO EXEQUORIO BRADESCO PARTICULAR - ");

// The document species a Bradesco boleto may carry, each with its number.
struct Especie {
    // The text must keep the form "code - description", because saving stores only what comes
    // before the first " - ".
    const char* texto;
    int numero;
};
// The numbers are not consecutive (5 is followed by 10, and 12 by 99), so each one travels as its
// combo item's data and cannot be derived from the item's position.
constexpr Especie kEspecies[] = {
    {"DM - Duplicata Mercantil", 1},
    {"NP - Nota Promissória", 2},
    {"NS - Nota de Seguro", 3},
    {"CS - Cobrança Seriada", 4},
    {"REC - Recibo", 5},
    {"LC - Letras de Câmbio", 10},
    {"ND - Nota de Débito", 11},
    {"DS - Duplicata de Serv.", 12},
    {"OU - Outros", 99},
};

// Starts from the label's own font so that only the weight changes.
QLabel* titulo(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    return rotulo;
}

// Gives back the same pointer with its own type, so a control can be created, named and assigned
// to its member in one expression.
template <class T> T* nomeado(T* controle, const QString& nome)
{
    controle->setObjectName(nome);
    return controle;
}

// A masked field's text with its literals; nothing typed stores an empty text.
QString textoMascarado(const exq::MaskedEdit* edit)
{
    // Without the test for an empty field, the mask's own punctuation could be stored as if it had
    // been typed.
    return edit->Vazio() ? QString() : edit->Texto();
}

// Refuses a value that cannot be stored: the message names the field and the focus goes to it.
bool recusa(QWidget* campo, const QString& mensagem)
{
    // The result is false in every case, so a save method can write "return recusa(...)" and stop
    // before anything reaches GravaTodos.
    Local->MSG_OK(mensagem, false);
    campo->setFocus();
    return false;
}

} // namespace

TfrmParametros::TfrmParametros(QWidget* parent) : TfrmParametrosPai(parent)
{
    setWindowTitle(QStringLiteral("Parâmetros"));
    // MontaAbaBoleto creates the tab's widget, so it has to run before tbs is named or added. The
    // prefix is set apart from it and must be in place before the tab is first read or saved.
    MontaAbaBoleto(Associado, QString(), QStringLiteral("Boletos do Bradesco para Os de Associado"));
    Associado.prefixo = kPrefixoAssociado;
    Associado.tbs->setObjectName(QStringLiteral("tbsGeracaoDeBoletoAssociado"));
    PGC->addTab(Associado.tbs, QStringLiteral("Boletos - OS de Associado"));
    // The suffix keeps the object names of the two tabs distinct: edtCdConta on the first is
    // edtCdConta_Particular on this one.
    MontaAbaBoleto(Particular, QStringLiteral("_Particular"), QStringLiteral("Boletos do Bradesco para Os Particular"));
    Particular.prefixo = kPrefixoParticular;
    Particular.tbs->setObjectName(QStringLiteral("tbsGeracaoDeBoletoParticular"));
    PGC->addTab(Particular.tbs, QStringLiteral("Boletos - OS Particular"));
    MontaAbaLimites();
    PGC->addTab(tbsLimitesParaBoletos, QStringLiteral("Limites para Boletos"));
    // Connected last because adding tabs can itself change the current one, and that must not
    // start a read while the screen is still being built. The order of the addTab calls must agree
    // with the kAba indexes that LeAba and SalvaAba compare.
    connect(PGC, &QTabWidget::currentChanged, this, [this](int indice) { LeAba(indice); });
}

// Builds the form once for either tab and leaves its controls in `aba`, through which the read and
// save methods reach them. The two combos stay empty here; LeAbaBoleto fills them.
void TfrmParametros::MontaAbaBoleto(AbaBoleto& aba, const QString& sufixo, const QString& cabecalho)
{
    aba.tbs = new QWidget(this);
    auto* coluna = new QVBoxLayout(aba.tbs);
    coluna->addWidget(titulo(cabecalho, aba.tbs));
    // These keys are the screen's own: the boletos are printed from the beneficiary's settings
    // of the branch's bank, which this tab does not edit.
    auto* aviso = nomeado(new QLabel(QStringLiteral("Estes dados não são lidos na geração dos boletos. Os boletos "
                                                    "usam os parâmetros \"BOLETO ADM <BANCO> - ...\" (por "
                                                    "exemplo \"BOLETO ADM BRADESCO - Cedente\"), editados em "
                                                    "ZPK > Parâmetros."),
                                     aba.tbs),
                          QStringLiteral("lblChavesDosBoletos") + sufixo);
    aviso->setWordWrap(true);
    coluna->addWidget(aviso);
    auto* form = new QFormLayout;
    coluna->addLayout(form);
    QWidget* pai = aba.tbs;
    auto nome = [&sufixo](const char* base) { return QString::fromLatin1(base) + sufixo; };
    aba.edtCdEmpresa = nomeado(new TIntegerEdt(pai), nome("edtCdEmpresa"));
    form->addRow(QStringLiteral("Código da empresa:"), aba.edtCdEmpresa);
    aba.edtDsLocalPagamento = nomeado(new QLineEdit(pai), nome("edtDsLocalPagamento"));
    form->addRow(QStringLiteral("Local de Pagamento:"), aba.edtDsLocalPagamento);
    aba.edtNmCedente = nomeado(new QLineEdit(pai), nome("edtNmCedente"));
    form->addRow(QStringLiteral("Nome do Beneficiário:"), aba.edtNmCedente);
    aba.edtDsEnderecoBeneficiario = nomeado(new QLineEdit(pai), nome("edtDsEnderecoBeneficiario"));
    form->addRow(QStringLiteral("Endereço do Beneficiário (Rua, nº, bairro, cidade, UF, CEP)"),
                 aba.edtDsEnderecoBeneficiario);
    // The 1 between the semicolons asks the mask to keep its literals in the text, so the hyphen
    // is stored with the digits. The same holds for the other masks of this form, which is why the
    // CNPJ is stripped of punctuation before it is validated.
    aba.edtCdCedente = nomeado(new exq::MaskedEdit(QStringLiteral("!9999-9;1;_"), pai), nome("edtCdCedente"));
    form->addRow(QStringLiteral("Cód. Beneficiário:"), aba.edtCdCedente);
    aba.edtCdCNPJCedente =
        nomeado(new exq::MaskedEdit(QStringLiteral("!99.999.999/9999-99;1;_"), pai), nome("edtCdCNPJCedente"));
    form->addRow(QStringLiteral("CNPJ do Beneficiário:"), aba.edtCdCNPJCedente);
    aba.edtCdAgencia = nomeado(new exq::MaskedEdit(QStringLiteral("!999-9;1;_"), pai), nome("edtCdAgencia"));
    form->addRow(QStringLiteral("Agência:"), aba.edtCdAgencia);
    aba.edtCdConta = nomeado(new exq::MaskedEdit(QStringLiteral("!9999999-A;1;_"), pai), nome("edtCdConta"));
    form->addRow(QStringLiteral("Conta:"), aba.edtCdConta);
    aba.edtCdCarteira = nomeado(new exq::MaskedEdit(QStringLiteral("!AA;1;_"), pai), nome("edtCdCarteira"));
    form->addRow(QStringLiteral("Carteira:"), aba.edtCdCarteira);
    aba.cmbEspecieDoc = nomeado(new QComboBox(pai), nome("cmbEspecieDoc"));
    form->addRow(QStringLiteral("Espécie Doc."), aba.cmbEspecieDoc);
    aba.cmbCdAceite = nomeado(new QComboBox(pai), nome("cmbCdAceite"));
    form->addRow(QStringLiteral("Aceite:"), aba.cmbCdAceite);
    form->addRow(new QLabel(QStringLiteral("Instruções (texto de responsabilidade do beneficiário):"), pai));
    for (int i = 0; i < 6; ++i) {
        // The number comes after the suffix and counts from 1: edtDsInstrucoes1 on the first tab,
        // edtDsInstrucoes_Particular1 on the other.
        aba.edtDsInstrucoes[i] =
            nomeado(new QLineEdit(pai), QStringLiteral("edtDsInstrucoes%1%2").arg(sufixo).arg(i + 1));
        form->addRow(aba.edtDsInstrucoes[i]);
    }
    coluna->addStretch(1);
}

void TfrmParametros::MontaAbaLimites()
{
    tbsLimitesParaBoletos = nomeado(new QWidget(this), QStringLiteral("tbsLimitesParaBoletos"));
    QWidget* pai = tbsLimitesParaBoletos;
    auto* coluna = new QVBoxLayout(pai);
    // The control parameters are references to pointers, so the lambda creates each control and
    // sets the class member itself. Pass the members in the order minimum, maximum, agreement
    // minimum, agreement maximum: a swap of two of the same type compiles and puts a field under
    // the wrong label.
    auto bloco = [&](const QString& cabecalho, exq::MoneyEdit*& minimo, const char* nomeMinimo, TIntegerEdt*& maximo,
                     const char* nomeMaximo, exq::MoneyEdit*& minimoAcordo, const char* nomeMinimoAcordo,
                     TIntegerEdt*& maximoAcordo, const char* nomeMaximoAcordo) {
        coluna->addWidget(titulo(cabecalho, pai));
        auto* form = new QFormLayout;
        minimo = nomeado(new exq::MoneyEdit(pai), QString::fromLatin1(nomeMinimo));
        form->addRow(
            QStringLiteral("Valor mínimo do boleto (Se a OS tiver apenas um boleto será permitido qualquer valor)"),
            minimo);
        maximo = nomeado(new TIntegerEdt(pai), QString::fromLatin1(nomeMaximo));
        form->addRow(QStringLiteral("Quantidade máxima de boletos por OS:"), maximo);
        minimoAcordo = nomeado(new exq::MoneyEdit(pai), QString::fromLatin1(nomeMinimoAcordo));
        form->addRow(QStringLiteral("Valor mínimo do boleto para Acordo de OS"), minimoAcordo);
        maximoAcordo = nomeado(new TIntegerEdt(pai), QString::fromLatin1(nomeMaximoAcordo));
        form->addRow(QStringLiteral("Quantidade máxima de boletos para Acordo de OS:"), maximoAcordo);
        coluna->addLayout(form);
    };
    bloco(QStringLiteral("Limites para geração de boletos (O.S. de ASSOCIADOS)"), edtVlMinimoBoletoAssociado,
          "edtVlMinimoBoletoAssociado", edtQtMaximaBoletosPorOSAssociado, "edtQtMaximaBoletosPorOSAssociado",
          edtVlMinimoBoletoAssociadoAcordo, "edtVlMinimoBoletoAssociadoAcordo", edtQtMaximaBoletosAssociadoAcordo,
          "edtQtMaximaBoletosAssociadoAcordo");
    bloco(QStringLiteral("Limites para geração de boletos (O.S. PARTICULAR)"), edtVlMinimoBoletoParticular,
          "edtVlMinimoBoletoParticular", edtQtMaximaBoletosPorOSParticular, "edtQtMaximaBoletosPorOSParticular",
          edtVlMinimoBoletoParticularAcordo, "edtVlMinimoBoletoParticularAcordo", edtQtMaximaBoletosParticularAcordo,
          "edtQtMaximaBoletosParticularAcordo");
    coluna->addStretch(1);
}

void TfrmParametros::FormShow()
{
    TfrmParametrosPai::FormShow();
    // Changing the index emits currentChanged, which reads the tab. When the first tab is already
    // current no signal comes, so it is read directly; otherwise its fields would not be loaded on
    // showing.
    if (PGC->currentIndex() != kAbaAssociado)
        PGC->setCurrentIndex(kAbaAssociado); // reads it
    else
        LeAba(kAbaAssociado);
}

// Runs at each change of tab, so coming back to a tab shows the stored values again and drops
// edits that were not saved. An index that is none of the three reads nothing.
void TfrmParametros::LeAba(int indice)
{
    if (indice == kAbaAssociado)
        LeAbaBoleto(Associado);
    else if (indice == kAbaParticular)
        LeAbaBoleto(Particular);
    else if (indice == kAbaLimites)
        LeAbaLimites();
}

void TfrmParametros::LeAbaBoleto(AbaBoleto& aba)
{
    // This method runs many times on the same controls, so the combos are emptied first; otherwise
    // each visit would add the items again.
    aba.cmbEspecieDoc->clear();
    for (const Especie& especie : kEspecies)
        aba.cmbEspecieDoc->addItem(QString::fromUtf8(especie.texto), especie.numero);
    aba.cmbCdAceite->clear();
    aba.cmbCdAceite->addItems({QStringLiteral("N"), QStringLiteral("A")});
    aba.cmbCdAceite->setCurrentIndex(0);

    // Reads one text of this tab by the end of its key, with an empty text as the default.
    auto texto = [&](const char* sufixo) {
        return LeParametro(aba.prefixo + QString::fromUtf8(sufixo), std::nullopt, QString(), TTipoParametro::tpString)
            .toString();
    };
    // The company code is stored as a floating-point number and edited as an integer. Rounding,
    // unlike a plain cast, turns a value such as 41.9999 into 42 and not 41.
    aba.edtCdEmpresa->setValor(static_cast<int>(std::lround(
        LeParametro(aba.prefixo + QStringLiteral("Cód. Empresa"), std::nullopt, 0.0, TTipoParametro::tpFloat)
            .toDouble())));
    aba.edtDsLocalPagamento->setText(texto("Local de Pagamento"));
    aba.edtNmCedente->setText(texto("Cedente"));
    aba.edtDsEnderecoBeneficiario->setText(texto("Endereço Cedente"));
    aba.edtCdCedente->setTexto(texto("Cód. Cedente"));
    aba.edtCdCNPJCedente->setTexto(texto("CNPJ do Cedente"));
    aba.edtCdAgencia->setTexto(texto("Cód. Agência"));
    aba.edtCdConta->setTexto(texto("Conta do Cedente"));
    aba.edtCdCarteira->setTexto(texto("Carteira"));

    // The species by its text first, then by its number, which has the last word.
    const QString especie = texto("Espécie Doc.");
    // Matches by the start of the item, because only the code is stored: "DM" finds "DM -
    // Duplicata Mercantil".
    aba.cmbEspecieDoc->setCurrentIndex(-1);
    for (int i = 0; i < aba.cmbEspecieDoc->count(); ++i)
        if (aba.cmbEspecieDoc->itemText(i).startsWith(especie)) {
            aba.cmbEspecieDoc->setCurrentIndex(i);
            break;
        }
    // The default of 0 belongs to no species in the list, so a missing number ends with no
    // selection.
    const int numero = static_cast<int>(std::lround(
        LeParametro(aba.prefixo + QStringLiteral("Num. Espécie Doc."), std::nullopt, 0.0, TTipoParametro::tpFloat)
            .toDouble()));
    // For 12, findData gives index 7, "DS - Duplicata de Serv.". For a number not in the list it
    // gives -1, which clears the selection, and SalvaAbaBoleto takes that as a sign to leave both
    // species keys alone.
    aba.cmbEspecieDoc->setCurrentIndex(aba.cmbEspecieDoc->findData(numero));

    const int aceite = aba.cmbCdAceite->findText(texto("Aceite"));
    // An unknown or missing value falls back to index 0, "N". Unlike the species, the combo then
    // has a selection, so the next save writes that "N".
    aba.cmbCdAceite->setCurrentIndex(aceite >= 0 ? aceite : 0);
    // The keys run from Instrucoes1 to Instrucoes6 while the array starts at 0. The temporary byte
    // array lives until the whole statement ends, so the pointer passed to `texto` stays valid
    // during the call.
    for (int i = 0; i < 6; ++i)
        aba.edtDsInstrucoes[i]->setText(texto(QStringLiteral("Instrucoes%1").arg(i + 1).toUtf8().constData()));
}

void TfrmParametros::LeAbaLimites()
{
    // A missing minimum reads as 0. The amount is stored as a floating-point number and becomes
    // Money only for the edit.
    auto minimo = [this](const QString& nome, exq::MoneyEdit* edit) {
        edit->setValor(
            exq::Money::fromDouble(LeParametro(nome, std::nullopt, 0.0, TTipoParametro::tpFloat).toDouble()));
    };
    // A missing maximum takes the shared default kQtMaximaBoletosPadrao and not 0, which
    // SalvaAbaLimites would refuse.
    auto maximo = [this](const QString& nome, TIntegerEdt* edit) {
        edit->setValor(
            LeParametro(nome, std::nullopt, exq::contracts::kQtMaximaBoletosPadrao, TTipoParametro::tpInteger).toInt());
    };
    // Each key is paired here with the same field as in SalvaAbaLimites; a pair changed in only
    // one of the two places would move a limit to another field at the next save.
    minimo(chave::kMinimoAssociado, edtVlMinimoBoletoAssociado);
    maximo(chave::kMaximoAssociado, edtQtMaximaBoletosPorOSAssociado);
    minimo(chave::kMinimoAssociadoAcordo, edtVlMinimoBoletoAssociadoAcordo);
    maximo(chave::kMaximoAssociadoAcordo, edtQtMaximaBoletosAssociadoAcordo);
    minimo(chave::kMinimoParticular, edtVlMinimoBoletoParticular);
    maximo(chave::kMaximoParticular, edtQtMaximaBoletosPorOSParticular);
    minimo(chave::kMinimoParticularAcordo, edtVlMinimoBoletoParticularAcordo);
    maximo(chave::kMaximoParticularAcordo, edtQtMaximaBoletosParticularAcordo);
}

// False means that the tab was not saved, either because a check refused a field or because
// GravaTodos returned it. An index other than the two boleto tabs is treated as the limits tab,
// while LeAba ignores an index it does not know.
bool TfrmParametros::SalvaAba(int indice)
{
    if (indice == kAbaAssociado)
        return SalvaAbaBoleto(Associado);
    if (indice == kAbaParticular)
        return SalvaAbaBoleto(Particular);
    return SalvaAbaLimites();
}

bool TfrmParametros::SalvaAbaBoleto(const AbaBoleto& aba)
{
    // The CNPJ is optional: an empty field skips the check and is stored as an empty text. Only a
    // local copy loses its punctuation, going from the 18 characters of the full mask to 14; the
    // stored value keeps the mask's form.
    if (!aba.edtCdCNPJCedente->Vazio()) {
        QString cnpj = aba.edtCdCNPJCedente->Texto();
        cnpj.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        if (!exq::text::ValidaCNPJ(cnpj))
            return recusa(aba.edtCdCNPJCedente,
                          QStringLiteral("O campo \"CNPJ do Beneficiário\" não é um CNPJ válido."));
    }
    using T = TTipoParametro;
    // Puts the tab's prefix before the key, so the same list serves both tabs.
    auto valor = [&aba](const QString& sufixo, const QVariant& v, T tipo) {
        return Gravacao{aba.prefixo + sufixo, v, tipo};
    };
    // The values are only collected here; nothing is written before GravaTodos gets the complete
    // list. The company code goes as a double because LeAbaBoleto reads it back as tpFloat.
    QList<Gravacao> gravacoes{
        valor(QStringLiteral("Local de Pagamento"), aba.edtDsLocalPagamento->text(), T::tpString),
        valor(QStringLiteral("Cedente"), aba.edtNmCedente->text(), T::tpString),
        valor(QStringLiteral("Endereço Cedente"), aba.edtDsEnderecoBeneficiario->text(), T::tpString),
        valor(QStringLiteral("Cód. Empresa"), static_cast<double>(aba.edtCdEmpresa->Valor()), T::tpFloat),
        valor(QStringLiteral("Cód. Cedente"), textoMascarado(aba.edtCdCedente), T::tpString),
        valor(QStringLiteral("CNPJ do Cedente"), textoMascarado(aba.edtCdCNPJCedente), T::tpString),
        valor(QStringLiteral("Cód. Agência"), textoMascarado(aba.edtCdAgencia), T::tpString),
        valor(QStringLiteral("Conta do Cedente"), textoMascarado(aba.edtCdConta), T::tpString),
        valor(QStringLiteral("Carteira"), textoMascarado(aba.edtCdCarteira), T::tpString),
    };
    // A species outside the list (stored by hand) shows no selection: its stored text and
    // number are kept as they are.
    if (aba.cmbEspecieDoc->currentIndex() >= 0) {
        // The stored text is the part before the first " - ": "REC - Recibo" is cut at position 3
        // and gives "REC". Text and number come from the same item, so the pair stays in
        // agreement.
        const QString texto = aba.cmbEspecieDoc->currentText();
        gravacoes << valor(QStringLiteral("Espécie Doc."), texto.left(texto.indexOf(QStringLiteral(" - "))),
                           T::tpString)
                  << valor(QStringLiteral("Num. Espécie Doc."), aba.cmbEspecieDoc->currentData().toDouble(),
                           T::tpFloat);
    }
    gravacoes << valor(QStringLiteral("Aceite"), aba.cmbCdAceite->currentText(), T::tpString);
    for (int i = 0; i < 6; ++i)
        gravacoes << valor(QStringLiteral("Instrucoes%1").arg(i + 1), aba.edtDsInstrucoes[i]->text(), T::tpString);
    return GravaTodos(gravacoes);
}

bool TfrmParametros::SalvaAbaLimites()
{
    // Boletos below nothing or none at all per order cannot be generated.
    for (exq::MoneyEdit* minimo : {edtVlMinimoBoletoAssociado, edtVlMinimoBoletoAssociadoAcordo,
                                   edtVlMinimoBoletoParticular, edtVlMinimoBoletoParticularAcordo})
        if (minimo->Valor().toDouble() < 0)
            return recusa(minimo, QStringLiteral("O valor mínimo do boleto não pode ser negativo."));
    // Comes after the four minimums, so one field is reported at a time, the first that fails. A
    // minimum of 0 is accepted, but a maximum of 0 is refused.
    for (TIntegerEdt* maximo : {edtQtMaximaBoletosPorOSAssociado, edtQtMaximaBoletosAssociadoAcordo,
                                edtQtMaximaBoletosPorOSParticular, edtQtMaximaBoletosParticularAcordo})
        if (maximo->Valor() < 1)
            return recusa(maximo, QStringLiteral("A quantidade máxima de boletos deve ser de pelo menos 1."));
    using T = TTipoParametro;
    // Reached only when all eight fields have passed, so a refused one leaves the stored limits
    // untouched. The minimums go as tpFloat and the maximums as tpInteger, the types LeAbaLimites
    // asks for.
    return GravaTodos({
        {chave::kMinimoAssociado, edtVlMinimoBoletoAssociado->Valor().toDouble(), T::tpFloat},
        {chave::kMaximoAssociado, edtQtMaximaBoletosPorOSAssociado->Valor(), T::tpInteger},
        {chave::kMinimoAssociadoAcordo, edtVlMinimoBoletoAssociadoAcordo->Valor().toDouble(), T::tpFloat},
        {chave::kMaximoAssociadoAcordo, edtQtMaximaBoletosAssociadoAcordo->Valor(), T::tpInteger},
        {chave::kMinimoParticular, edtVlMinimoBoletoParticular->Valor().toDouble(), T::tpFloat},
        {chave::kMaximoParticular, edtQtMaximaBoletosPorOSParticular->Valor(), T::tpInteger},
        {chave::kMinimoParticularAcordo, edtVlMinimoBoletoParticularAcordo->Valor().toDouble(), T::tpFloat},
        {chave::kMaximoParticularAcordo, edtQtMaximaBoletosParticularAcordo->Valor(), T::tpInteger},
    });
}

EXQ_REGISTER_SCREEN(TfrmParametros)
