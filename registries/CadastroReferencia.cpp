/*
 * Builds and runs a registry screen from a DescricaoCadastro, so that one class serves many
 * tables. TCadastroReferencia makes a control for each described field when it is constructed and
 * keeps it under its column name; later steps find the control through that name and treat it by
 * the field's kind. Data comes in through MontaQry, which writes the query, and SetFields, which
 * shows its row; it goes out through PodeGravar, which may refuse, and Parametros, which fills the
 * stored procedure. The two frame classes at the end forward their hooks to that shared object and
 * differ mainly in who opens the query and runs the procedures.
 */
#include "registries/CadastroReferencia.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/BuscaTexto.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/ColorCombo.h"
#include "core/widgets/ComboCascade.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace exq::registries {

namespace {

// Upper-cases as the user types.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The line edit takes back the string changed here, so the field holds capitals and not
        // just a display of them. No text is refused.
        input = input.toUpper();
        return Acceptable;
    }
};

// How one kind of field is made, read for the procedures and filled from a row.
struct Ligacao {
    const char* prefixo; // of the control's objectName, before the column
    QWidget* (*cria)(const Campo&, QWidget* aba);
    QVariant (*le)(const Campo&, QWidget*);
    void (*mostra)(const Campo&, QWidget*, const QVariant&);
};

// The cast is unchecked: `w` must be the control that the same Ligacao's `cria` made. Looking the
// Ligacao up by the field's own kind each time is what keeps this true.
template <class W> W* como(QWidget* w)
{
    return static_cast<W*>(w);
}

// Shared by the five masked kinds that ligacao() sends to `mascara`; the default branch therefore
// stands for Cep. A new masked kind needs a case both here and there, or it would get the Cep
// mask.
QWidget* criaMascara(const Campo& campo, QWidget* aba)
{
    using T = exq::MaskedEdit::Tipo;
    switch (campo.tipo) {
    case Campo::Tipo::Data:
        return new exq::MaskedEdit(T::Data, aba);
    case Campo::Tipo::Cpf:
        return new exq::MaskedEdit(T::Cpf, aba);
    case Campo::Tipo::Cnpj:
        return new exq::MaskedEdit(T::Cnpj, aba);
    case Campo::Tipo::Celular:
        return new exq::MaskedEdit(T::Celular, aba);
    default:
        return new exq::MaskedEdit(T::Cep, aba);
    }
}

// Gives the table of functions for a kind of field. The tables are built on the first call and
// live until the program ends, so the reference stays good. Their lambdas capture nothing, as
// plain function pointers require: whatever depends on the single field comes in through the Campo
// argument.
const Ligacao& ligacao(Campo::Tipo tipo)
{
    static const Ligacao texto{
        "edt",
        [](const Campo& c, QWidget* aba) -> QWidget* {
            auto* edit = new QLineEdit(aba);
            // A size of 0 means no limit of the field's own; the line edit then keeps its default
            // maximum.
            if (c.tamanho > 0)
                edit->setMaxLength(c.tamanho);
            if (c.maiusculas)
                edit->setValidator(new Maiusculas(edit));
            return edit;
        },
        [](const Campo& c, QWidget* w) -> QVariant {
            // Reading trims only when the field asks for it, while showing a value trims in every
            // case. A field without `apara` thus sends the spaces typed at its ends, but does not
            // show those that come from the database.
            const QString t = como<QLineEdit>(w)->text();
            return c.apara ? t.trimmed() : t;
        },
        [](const Campo&, QWidget* w, const QVariant& v) { como<QLineEdit>(w)->setText(v.toString().trimmed()); }};
    static const Ligacao memo{
        "mmo", [](const Campo&, QWidget* aba) -> QWidget* { return new QPlainTextEdit(aba); },
        [](const Campo&, QWidget* w) -> QVariant { return como<QPlainTextEdit>(w)->toPlainText(); },
        [](const Campo&, QWidget* w, const QVariant& v) {
            como<QPlainTextEdit>(w)->setPlainText(v.toString().trimmed());
        }};
    // The mark goes to the procedure as the number 1 or 0, not as a boolean.
    static const Ligacao marca{
        "chk", [](const Campo& c, QWidget* aba) -> QWidget* { return new QCheckBox(c.rotulo, aba); },
        [](const Campo&, QWidget* w) -> QVariant { return como<QCheckBox>(w)->isChecked() ? 1 : 0; },
        [](const Campo&, QWidget* w, const QVariant& v) { como<QCheckBox>(w)->setChecked(exq::db::asBool(v)); }};
    static const Ligacao inteiro{
        "edt", [](const Campo&, QWidget* aba) -> QWidget* { return new TIntegerEdt(aba); },
        [](const Campo&, QWidget* w) -> QVariant { return como<TIntegerEdt>(w)->Valor(); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<TIntegerEdt>(w)->setValor(v.toInt()); }};
    static const Ligacao cor{
        "cbb", [](const Campo&, QWidget* aba) -> QWidget* { return new exq::ColorCombo(aba); },
        [](const Campo&, QWidget* w) -> QVariant { return como<exq::ColorCombo>(w)->Valor(); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<exq::ColorCombo>(w)->setValor(v); }};
    static const Ligacao mascara{
        "edt", criaMascara, [](const Campo&, QWidget* w) -> QVariant { return como<exq::MaskedEdit>(w)->Valor(); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<exq::MaskedEdit>(w)->setValor(v); }};
    static const Ligacao dinheiro{
        "edt", [](const Campo&, QWidget* aba) -> QWidget* { return new exq::MoneyEdit(aba); },
        [](const Campo&, QWidget* w) -> QVariant { return QVariant::fromValue(como<exq::MoneyEdit>(w)->Valor()); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<exq::MoneyEdit>(w)->setValor(exq::db::asMoney(v)); }};
    // The null entry is set up when the combo is made, before RetornaDados or a cascade fills the
    // list.
    static const Ligacao lista{
        "cbb",
        [](const Campo& c, QWidget* aba) -> QWidget* {
            auto* combo = new exq::QueryCombo(aba);
            if (c.entradaNula)
                combo->setEntradaNula(c.textoEntradaNula);
            return combo;
        },
        [](const Campo&, QWidget* w) -> QVariant { return como<exq::QueryCombo>(w)->Chave(); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<exq::QueryCombo>(w)->setChave(v); }};
    static const Ligacao opcoes{
        "rg", [](const Campo& c, QWidget* aba) -> QWidget* { return new exq::RadioGroup(c.rotulo, c.opcoes, aba); },
        [](const Campo&, QWidget* w) -> QVariant { return como<exq::RadioGroup>(w)->Valor(); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<exq::RadioGroup>(w)->setValor(v); }};
    static const Ligacao marcas{
        "clb", [](const Campo&, QWidget* aba) -> QWidget* { return new exq::CheckList(aba); },
        [](const Campo&, QWidget* w) -> QVariant { return como<exq::CheckList>(w)->Valor(); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<exq::CheckList>(w)->setValor(v); }};
    static const Ligacao consulta{
        "edt",
        [](const Campo& c, QWidget* aba) -> QWidget* { return new exq::LookupField(c.consulta, c.sqlTexto, aba); },
        [](const Campo&, QWidget* w) -> QVariant { return como<exq::LookupField>(w)->Chave(); },
        [](const Campo&, QWidget* w, const QVariant& v) { como<exq::LookupField>(w)->setChave(v); }};
    // There is no default case, so a compiler that checks enum switches can point out a kind left
    // out here. At run time such a kind is handled as a plain text field by the return below.
    switch (tipo) {
    case Campo::Tipo::Texto:
        return texto;
    case Campo::Tipo::Memo:
        return memo;
    case Campo::Tipo::Marca:
        return marca;
    case Campo::Tipo::Inteiro:
        return inteiro;
    case Campo::Tipo::Cor:
        return cor;
    case Campo::Tipo::Data:
    case Campo::Tipo::Cpf:
    case Campo::Tipo::Cnpj:
    case Campo::Tipo::Celular:
    case Campo::Tipo::Cep:
        return mascara;
    case Campo::Tipo::Dinheiro:
        return dinheiro;
    case Campo::Tipo::Lista:
        return lista;
    case Campo::Tipo::Opcoes:
        return opcoes;
    case Campo::Tipo::Marcas:
        return marcas;
    case Campo::Tipo::Consulta:
        return consulta;
    }
    return texto;
}

// Controls that carry their own caption sit in the form without a label.
bool temLegendaPropria(Campo::Tipo tipo)
{
    // Both kinds receive `rotulo` in their `cria`; a label in the form as well would show the
    // caption twice.
    return tipo == Campo::Tipo::Marca || tipo == Campo::Tipo::Opcoes;
}

// The refusal of a masked field that does not read as its kind (empty: accepted).
QString recusaDaMascara(const Campo& campo, const exq::MaskedEdit& edit)
{
    // An empty result means accepted, the convention PodeGravar and the description's own
    // validation share.
    if (edit.Valido())
        return {};
    switch (campo.tipo) {
    case Campo::Tipo::Cpf:
        return QStringLiteral("ATENÇÃO! O número do CPF é inválido!");
    case Campo::Tipo::Cnpj:
        return QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!");
    default:
        return QStringLiteral("A data \"%1\" digitada é inválida!").arg(campo.rotulo);
    }
}

} // namespace

// Lays out the form in the order of `d.campos` and fills the search combo. The controls must all
// exist before montaCascatas runs, because it looks them up by column to link them.
TCadastroReferencia::TCadastroReferencia(const DescricaoCadastro& descricao, QWidget* abaDados, QComboBox* localizaPor)
    : d(descricao)
{
    auto* externo = new QVBoxLayout(abaDados);
    auto* formulario = new QFormLayout;
    // The fields take the width; a label too long for the row puts its field below it.
    formulario->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formulario->setRowWrapPolicy(QFormLayout::WrapLongRows);
    externo->addLayout(formulario);
    for (const Campo& campo : d.campos) {
        const Ligacao& l = ligacao(campo.tipo);
        QWidget* widget = l.cria(campo, abaDados);
        // The object name is the prefix joined to the column as written: "edt" and "nmItem" give
        // "edtnmItem". The lookup key below is in lower case instead, so descriptions may vary the
        // case of a column.
        widget->setObjectName(QString::fromLatin1(l.prefixo) + campo.coluna);
        controles_.insert(campo.coluna.toLower(), widget);
        if (temLegendaPropria(campo.tipo))
            formulario->addRow(QString(), widget);
        else
            formulario->addRow(campo.rotulo, widget);
        if (!campo.nota.isEmpty())
            formulario->addRow(QString(), new QLabel(campo.nota, abaDados));
    }
    if (!d.nota.isEmpty()) {
        auto* nota = new QLabel(d.nota, abaDados);
        nota->setWordWrap(true);
        externo->addWidget(nota);
    }
    // The stretch takes the spare height, which keeps the form and the note at the top of the tab.
    externo->addStretch(1);
    // The position in this combo is later used as the index into `d.buscas`, so the entries must
    // go in the same order and the combo must hold nothing before them.
    for (const Busca& busca : d.buscas)
        localizaPor->addItem(busca.item);
    montaCascatas(abaDados);
}

// Links the lists that depend on one another. With lists A, B (parent A) and C (parent B), A is
// the root and one cascade gets the levels a, b, c in that order. A list with neither parent nor
// child stays outside and is filled on its own by RetornaDados.
void TCadastroReferencia::montaCascatas(QObject* dono)
{
    // A list that depends on none while another depends on it starts a chain.
    auto filhoDe = [this](const QString& coluna) -> const Campo* {
        // Gives the first list, in field order, that names `coluna` as its parent, or null at the
        // end of a chain. The pointer leads into `d.campos`, so that container must not change
        // while the chain is walked.
        for (const Campo& c : d.campos)
            if (c.tipo == Campo::Tipo::Lista && c.pai.compare(coluna, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    for (const Campo& raiz : d.campos) {
        if (raiz.tipo != Campo::Tipo::Lista || !raiz.pai.isEmpty() || !filhoDe(raiz.coluna))
            continue;
        Cascata cascata{new exq::ComboCascade(dono), {}};
        // The walk goes down from parent to child. Only a list without a parent can start it, so
        // lists that name each other in a circle never form a chain.
        for (const Campo* nivel = &raiz; nivel; nivel = filhoDe(nivel->coluna)) {
            cascata.combos->adiciona(static_cast<exq::QueryCombo*>(controle(nivel->coluna)), nivel->sqlLista,
                                     nivel->chaveLista, nivel->textoLista);
            // Kept in the order of the levels: SetFields builds its list of keys from these names,
            // and each key must meet the combo added at the same position. They are in lower case
            // because naCascata compares them that way.
            cascata.colunas << nivel->coluna.toLower();
        }
        cascatas_ << cascata;
    }
}

bool TCadastroReferencia::naCascata(const QString& coluna) const
{
    for (const Cascata& c : cascatas_)
        if (c.colunas.contains(coluna.toLower()))
            return true;
    return false;
}

// Fills the choices of the lists and check lists, not their values. A list in a chain is skipped
// in the loop, since its entries depend on the level above; its cascade starts it afterwards.
void TCadastroReferencia::RetornaDados()
{
    for (const Campo& campo : d.campos) {
        if (campo.tipo == Campo::Tipo::Lista && !naCascata(campo.coluna))
            static_cast<exq::QueryCombo*>(controle(campo.coluna))
                ->Preenche(campo.sqlLista, {}, campo.chaveLista, campo.textoLista);
        else if (campo.tipo == Campo::Tipo::Marcas)
            static_cast<exq::CheckList*>(controle(campo.coluna))
                ->Preenche(campo.sqlLista, {}, campo.chaveLista, campo.textoLista);
    }
    for (const Cascata& c : cascatas_)
        c.combos->inicia();
}

// The first described field counts as the record's name: it gets the focus and is the one checked
// for blanks and duplicates. A description must therefore have at least one field, with the name
// in front.
QWidget* TCadastroReferencia::controleNome() const
{
    return controle(d.campos.first().coluna);
}

// When the first control is not a line edit the name reads as empty. Such a description must leave
// `nomeVazio` empty, or PodeGravar would refuse every save.
QString TCadastroReferencia::textoNome() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(controleNome()))
        return edit->text();
    return {};
}

// Returns the refusal, or an empty text when the search may go ahead. Only number searches are
// checked: " 12 " passes, "12a" does not. An index of -1, which a combo gives when nothing is
// chosen, is accepted because MontaQry then adds no search condition.
QString TCadastroReferencia::ValidaBusca(int item, const QString& texto) const
{
    if (item < 0 || item >= d.buscas.size())
        return {};
    if (d.buscas[item].modo == Busca::Modo::Numero) {
        bool numero = false;
        texto.trimmed().toLongLong(&numero);
        if (!numero)
            return QStringLiteral("Informe um número para pesquisar por \"%1\".").arg(d.buscas[item].item);
    }
    return {};
}

// Writes the whole statement from the start on each call: columns, source, the key or search
// condition, order and limit. It does not open the query; that is left to the frame.
void TCadastroReferencia::MontaQry(TQueryLista& qry, TOperacao op, bool preencher, int chave, int item,
                                   const QString& texto) const
{
    qry.Clear();
    qry.Add(QStringLiteral("SELECT ") + d.colunasLista);
    qry.Add(QStringLiteral("FROM ") + (d.origemLista.isEmpty() ? d.tabela : d.origemLista));
    // An always-true condition, so that each later piece can begin with AND whether or not another
    // came before it.
    qry.Add(QStringLiteral("WHERE 1 = 1"));
    // Narrows the query to the record under `chave`. With `listaCompleta` the condition is left
    // out and the rows of the whole list come back even for these operations.
    if ((op == TOperacao::i || op == TOperacao::u || preencher) && !d.listaCompleta) {
        qry.Add(QStringLiteral("AND ") + (d.chaveLista.isEmpty() ? d.chave : d.chaveLista) +
                QStringLiteral(" = :chave"));
        qry.Bind(QStringLiteral(":chave"), chave);
    }
    QString ordem = d.ordem;
    // A "contains" text shorter than a trigram is read in one step: the index of the characters
    // each name holds gives its rows at once when few rows hold them, and characters that many
    // rows hold fill the cap soon in name order; a first page would only add a statement.
    bool emEtapas = op == TOperacao::l;
    // Outside TOperacao::l the search text counts only for TOperacao::b in a description with
    // `buscaSempre`; otherwise it is ignored, though the frames pass it on every call.
    const bool buscando = op == TOperacao::l || (d.buscaSempre && op == TOperacao::b);
    // The index comes straight from the combo and is -1 when nothing is selected.
    if (buscando && item >= 0 && item < d.buscas.size()) {
        const Busca& busca = d.buscas[item];
        const QString valor = busca.apara ? texto.trimmed() : texto;
        const QString escape = DM->ADOConnection1.dialect().likeEscape();
        switch (busca.modo) {
        case Busca::Modo::Contem:
            // toUcs4 counts whole characters, where size() would count UTF-16 units: an emoji
            // followed by one letter is 2 here and not 3.
            emEtapas = emEtapas && valor.toUcs4().size() >= exq::db::FoldedSearch::kIndexedLength;
            // A column of the registry's own table takes the indexed search; one of a joined
            // table (qualified by its alias) the plain folded comparison.
            if (busca.coluna.contains(QLatin1Char('.'))) {
                qry.Add(QStringLiteral("AND ") + exq::frames::CondicaoContem(busca.coluna, QStringLiteral(":busca")));
                qry.Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(valor));
            } else {
                // This condition brings its own bound values along with its text, so no separate
                // Bind follows as in the other modes.
                qry.AddCondition(exq::db::FoldedSearch::contains(
                    DM->ADOConnection1, {.table = d.tabela, .column = busca.coluna, .text = valor}));
            }
            break;
        case Busca::Modo::Igual:
            qry.Add(QStringLiteral("AND ") + busca.coluna + QStringLiteral(" = :busca"));
            qry.Bind(QStringLiteral(":busca"), valor);
            break;
        case Busca::Modo::SubConsulta:
            // Finds the keys in another table by a text there, then keeps the rows that refer to
            // them. The four texts are put in by a single arg call, which does not look again for
            // markers inside what it has just inserted.
            qry.Add(QStringLiteral("AND %1 IN (SELECT %2 FROM %3 WHERE %4)")
                        .arg(busca.coluna, busca.subChave, busca.subTabela,
                             exq::frames::CondicaoContem(busca.subColuna, QStringLiteral(":busca"))));
            qry.Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(valor));
            break;
        case Busca::Modo::ComecaCom:
            // Both sides go through fnFold, so case and accents do not matter. The LIKE is written
            // out here, so the dialect's escape clause has to be appended here too.
            qry.Add(QStringLiteral("AND fnFold(") + busca.coluna + QStringLiteral(") LIKE fnFold(:busca)") + escape);
            qry.Bind(QStringLiteral(":busca"), exq::db::likeStartsWith(valor));
            break;
        case Busca::Modo::Numero:
            qry.Add(QStringLiteral("AND ") + busca.coluna + QStringLiteral(" = :busca"));
            // Bound as a 64-bit number so that the column is compared with a number and not a
            // text. AceitaBusca has already turned away typed text that is not one.
            qry.Bind(QStringLiteral(":busca"), valor.trimmed().toLongLong());
            break;
        case Busca::Modo::SimNao: {
            // Folding lets "Não", "NAO" and "nao" count as the same answer. Any other text adds no
            // condition, so the list comes back unfiltered instead of empty.
            const QString resposta = exq::db::fold(valor.trimmed());
            if (resposta == QStringLiteral("sim") || resposta == QStringLiteral("nao")) {
                qry.Add(QStringLiteral("AND ") + busca.coluna + QStringLiteral(" = :busca"));
                qry.Bind(QStringLiteral(":busca"), resposta == QStringLiteral("sim") ? 1 : 0);
            }
            break;
        }
        }
        // Without an order of its own the list follows the column searched, and failing that the
        // key. With `ordem` empty, a search on nmItem sorts by nmItem and a query without a search
        // sorts by the key.
        if (ordem.isEmpty())
            ordem = busca.coluna;
    }
    // `chaveLista` is the key as the list's query has to name it, for a source where the plain
    // column name will not do; without it `chave` serves for both.
    const QString chaveDaLista = d.chaveLista.isEmpty() ? d.chave : d.chaveLista;
    if (ordem.isEmpty())
        ordem = chaveDaLista;
    // A search shows its first page before reading the rest; the key after the order makes the
    // order total, so the two reads neither repeat nor skip a row of equal names.
    if (emEtapas)
        qry.OrdenaEmEtapas(ordem, chaveDaLista);
    else
        qry.Add(QStringLiteral("ORDER BY ") + ordem);
    // The description's limit applies to every operation but TOperacao::l, which passes 0.
    qry.Limitar(op == TOperacao::l ? 0 : d.limite);
}

void TCadastroReferencia::SetVisible(QTableView* grid) const
{
    for (const ColunaGrade& coluna : d.grade)
        exq::lists::AdicionaColuna(coluna.campo, coluna.titulo, coluna.largura, grid, coluna.formato);
}

// Reads each control through the same Ligacao that made it and sets it under "@" and the column,
// so nmItem becomes @nmItem. Each described column must be a parameter of the procedure. The
// record's key is not added here; the frames do that with ParametroChave.
void TCadastroReferencia::Parametros(exq::db::StoredProc& sp) const
{
    for (const Campo& campo : d.campos) {
        QVariant valor = ligacao(campo.tipo).le(campo, controle(campo.coluna));
        if (campo.nuloSeVazio)
            valor = exq::text::RetornaNulo(valor);
        sp.setParam(QLatin1Char('@') + campo.coluna, valor);
    }
}

// Shows the current row and hands its key back through `chave`, which is the frame's own ChaveID.
void TCadastroReferencia::SetFields(TQueryLista& qry, int& chave)
{
    const bool vazia = qry.IsEmpty();
    // With no row, the controls and the key stay as they are unless the description asks for the
    // empty copy. In that case the key becomes 0 and each field is given a null value: a text
    // shows empty, an integer shows 0.
    if (vazia && !d.copiaSemLinhas)
        return;
    chave = vazia ? 0 : qry.FieldByName(d.chave).toInt();
    auto valorDe = [&](const QString& coluna) { return vazia ? QVariant() : qry.FieldByName(coluna); };
    for (const Campo& campo : d.campos) {
        // The lists of a chain are filled in order below, each from the one above.
        if (naCascata(campo.coluna))
            continue;
        ligacao(campo.tipo).mostra(campo, controle(campo.coluna), valorDe(campo.coluna));
    }
    for (const Cascata& c : cascatas_) {
        // One key for each level, from the top down, passed together because the entries of a
        // lower list depend on the key chosen above it.
        QList<QVariant> chaves;
        for (const QString& coluna : c.colunas)
            chaves << valorDe(coluna);
        c.combos->posiciona(chaves);
    }
    // Taken from the control and not from the row, so it has been through the same trimming and
    // upper-casing as the text PodeGravar compares it with. It must come after the fields are
    // shown.
    nomeCarregado_ = textoNome();
}

void TCadastroReferencia::Foco() const
{
    if (d.semFoco)
        return;
    QWidget* nome = controleNome();
    nome->setFocus();
    // With the text selected, the first key typed replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(nome))
        edit->selectAll();
}

// Prepares the controls for a new record once the frame has cleared them. For a chain only the
// first key is kept: from the keys 3, 7, 9 the cascade is positioned again with just 3.
void TCadastroReferencia::MarcaInclusao() const
{
    for (const QString& coluna : d.marcarAoIncluir)
        if (auto* check = qobject_cast<QCheckBox*>(controle(coluna)))
            check->setChecked(true);
    // The clearing put each list on its first entry: the lists below a chain's first one are
    // filled again from it, so no entry of the previous record is left to choose.
    for (const Cascata& c : cascatas_)
        c.combos->posiciona(c.combos->chaves().mid(0, 1));
    // Each check list starts the new record from a null value.
    for (const Campo& campo : d.campos)
        if (campo.tipo == Campo::Tipo::Marcas)
            static_cast<exq::CheckList*>(controle(campo.coluna))->setValor(QVariant());
}

// Decides whether the record may be saved. The checks run in a fixed order (duplicate, empty name,
// masked fields, the description's own) and the first that fails shows its message, moves the
// focus and ends the save. The description's validation comes last, so it can count on masked
// fields that read as valid.
bool TCadastroReferencia::PodeGravar(TOperacao op, int chave)
{
    const QString nome = textoNome();
    // Returns false so that a check can report and leave in one statement. `foco` may be null when
    // no single control is to blame.
    auto recusa = [&](const QString& mensagem, QWidget* foco) {
        Local->MSG_OK(mensagem, true);
        if (foco)
            foco->setFocus();
        return false;
    };
    // The same name under other case or accents is the same name; the record being edited
    // is not its own duplicate, so an accent-only correction is saved.
    if (d.duplicidadeAtiva && (op == TOperacao::i || op == TOperacao::u)) {
        // An edit that changes only case or outer spaces skips the query, so a record can still be
        // saved when another already shares its name. "Jose" changed to "José" does not match here
        // and goes to the query, which leaves out the record's own key.
        const bool mesmoNome =
            op == TOperacao::u && nome.trimmed().compare(nomeCarregado_.trimmed(), Qt::CaseInsensitive) == 0;
        if (!mesmoNome) {
            const QString coluna = d.campos.first().coluna;
            // Table and column names cannot be bound, so they are put into the text from the
            // description, while the typed name is bound. An insert has no record of its own to
            // leave out and binds 0 as the key.
            const QVariant total = DM->ADOConnection1.scalar(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fnFold(TRIM(%2)) = fnFold(TRIM(:nome)) AND %3 <> :chave")
                    .arg(d.tabela, coluna, d.chave),
                {{QStringLiteral(":nome"), nome}, {QStringLiteral(":chave"), op == TOperacao::u ? chave : 0}});
            if (total.toInt() > 0)
                return recusa(op == TOperacao::i ? d.duplicidade.aoIncluir : d.duplicidade.aoAlterar, controleNome());
        }
    }
    if (!d.nomeVazio.isEmpty() && nome.trimmed().isEmpty())
        return recusa(d.nomeVazio, controleNome());
    for (const Campo& campo : d.campos) {
        // The cast picks out the masked controls and gives null for the rest, so the loop needs no
        // list of kinds.
        if (auto* edit = qobject_cast<exq::MaskedEdit*>(controle(campo.coluna))) {
            const QString mensagem = recusaDaMascara(campo, *edit);
            if (!mensagem.isEmpty())
                return recusa(mensagem, edit);
        }
    }
    if (d.validacao) {
        // The validation may point this at the control to focus; left null, only the message is
        // shown.
        QWidget* foco = nullptr;
        const QString mensagem = d.validacao(*this, foco);
        if (!mensagem.isEmpty())
            return recusa(mensagem, foco);
    }
    return true;
}

// --- the screens on either frame ---

namespace {

// Caption, rights and procedures from the description; the frames name these members alike.
template <class Tela> void configuraTela(Tela& tela, const DescricaoCadastro& descricao)
{
    tela.setWindowTitle(descricao.titulo);
    exq::direitos::SetTag(&tela, descricao.direitoTela);
    exq::direitos::SetTag(tela.tbtInclui, descricao.direitoInclui);
    exq::direitos::SetTag(tela.tbtAltera, descricao.direitoAltera);
    exq::direitos::SetTag(tela.tbtExclui, descricao.direitoExclui);
    tela.setProcedimentos(descricao.spi, descricao.spu, descricao.spd);
}

} // namespace

void TCadastroReferencia::ParametroChave(exq::db::StoredProc& sp, int chave) const
{
    sp.setParam(QLatin1Char('@') + d.chave, chave);
}

// Valid only after the insert procedure has run, since it reads an output parameter. A null output
// gives 0, which stands for no new key.
int TCadastroReferencia::ChaveNova(const exq::db::StoredProc& spi) const
{
    const QVariant chave = spi.output(QLatin1Char('@') + d.chave);
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

// An empty text is let through even for a number search, where ValidaBusca would refuse it: the
// message appears only when something was typed.
bool TCadastroReferencia::AceitaBusca(int item, const QString& texto) const
{
    const QString recusa = ValidaBusca(item, texto);
    if (!recusa.isEmpty() && !texto.isEmpty()) {
        Local->MSG_OK(recusa, false);
        return false;
    }
    return true;
}

// --- on the registry frame ---

TfrmCadReferencia::TfrmCadReferencia(const DescricaoCadastro& descricao) : cadastro(descricao, tbsDados, cmbLocalizaPor)
{
    // The base frame is constructed before the `cadastro` member, so the tab and the combo passed
    // to it already exist.
    configuraTela(*this, descricao);
}

void TfrmCadReferencia::MontaQry(bool PreencherCampos)
{
    cadastro.MontaQry(*QRY, Op, PreencherCampos, ChaveID, cmbLocalizaPor->currentIndex(), EdtTextoLocaliza->text());
}

void TfrmCadReferencia::RetornaDados()
{
    cadastro.RetornaDados();
}

void TfrmCadReferencia::SetVisible()
{
    cadastro.SetVisible(dbg);
}

// Only fills the parameters; unlike the later frame's SetInsert, this one does not run the
// procedure. The key the procedure returns is read separately in SetKey.
void TfrmCadReferencia::SetInsert()
{
    cadastro.Parametros(*SPI);
    if (cadastro.d.enviaChaveNaInclusao)
        cadastro.ParametroChave(*SPI, ChaveID);
}

void TfrmCadReferencia::SetUpdate()
{
    cadastro.Parametros(*SPU);
    cadastro.ParametroChave(*SPU, ChaveID);
}

void TfrmCadReferencia::SetDelete()
{
    cadastro.ParametroChave(*SPD, ChaveID);
}

void TfrmCadReferencia::SetKey()
{
    // The new key comes from the insert procedure; without one the screen has no new key.
    ChaveID = cadastro.ChaveNova(*SPI);
}

void TfrmCadReferencia::SetFields()
{
    cadastro.SetFields(*QRY, ChaveID);
}

void TfrmCadReferencia::Foco()
{
    cadastro.Foco();
}

void TfrmCadReferencia::tbtIncluiClick()
{
    // The base click comes first: MarcaInclusao works on controls that are already cleared and
    // would otherwise have its marks wiped. NaoInclui is read after it, so an insertion that did
    // not start leaves the controls alone.
    TfrmCad_SP::tbtIncluiClick();
    if (!NaoInclui)
        cadastro.MarcaInclusao();
}

void TfrmCadReferencia::tbtGravaClick()
{
    // A refusal returns before the base click, so no procedure runs and the screen keeps what was
    // typed.
    if (!cadastro.PodeGravar(Op, ChaveID))
        return;
    TfrmCad_SP::tbtGravaClick();
    if (cadastro.d.listaAposGravar)
        PGC->setCurrentWidget(tbsLista);
}

void TfrmCadReferencia::BtnLocalizaClick()
{
    if (cadastro.AceitaBusca(cmbLocalizaPor->currentIndex(), EdtTextoLocaliza->text()))
        TfrmCad_SP::BtnLocalizaClick();
}

// --- on the later frame ---

TfrmCadReferencia2::TfrmCadReferencia2(const DescricaoCadastro& descricao)
    : cadastro(descricao, tbsDados, cmbLocalizaPor)
{
    configuraTela(*this, descricao);
}

void TfrmCadReferencia2::MontaQry(bool PreencherCampos)
{
    // This frame's hook also runs the query: it is closed before its text is rewritten and opened
    // once the values are bound.
    QRY->Close();
    cadastro.MontaQry(*QRY, Operacao(), PreencherCampos, ChaveID, cmbLocalizaPor->currentIndex(),
                      edtTextoLocaliza->text());
    QRY->Open();
}

void TfrmCadReferencia2::RetornaDados()
{
    cadastro.RetornaDados();
}

void TfrmCadReferencia2::SetVisible()
{
    cadastro.SetVisible(DBG);
}

void TfrmCadReferencia2::SetInsert()
{
    cadastro.Parametros(*SPI);
    // Here the hook runs the procedure itself, so the parameters must be set before this line and
    // the new key can be read only after it. A return of -1 leaves ChaveID as it was.
    SPI->ExecProc();
    if (SPI->Retorno() != -1)
        ChaveID = cadastro.ChaveNova(*SPI);
}

void TfrmCadReferencia2::SetUpdate()
{
    cadastro.Parametros(*SPU);
    // The key goes in beside the fields so that the procedure knows which record to change; both
    // must be set before it runs.
    cadastro.ParametroChave(*SPU, ChaveID);
    SPU->ExecProc();
}

void TfrmCadReferencia2::SetDelete()
{
    cadastro.ParametroChave(*SPD, ChaveID);
    SPD->ExecProc();
}

void TfrmCadReferencia2::SetFields()
{
    cadastro.SetFields(*QRY, ChaveID);
}

void TfrmCadReferencia2::Foco()
{
    cadastro.Foco();
}

void TfrmCadReferencia2::tbtIncluiClick()
{
    // Same order as on the other frame: clear first, then mark, and only if the insertion really
    // began.
    TfrmCad_SP2::tbtIncluiClick();
    if (!NaoInclui)
        cadastro.MarcaInclusao();
}

void TfrmCadReferencia2::tbtGravaClick()
{
    // Operacao() gives here what the other frame keeps in Op; PodeGravar needs it to tell an
    // insert from an edit when it looks for duplicates.
    if (!cadastro.PodeGravar(Operacao(), ChaveID))
        return;
    TfrmCad_SP2::tbtGravaClick();
}

void TfrmCadReferencia2::btnLocalizaClick()
{
    if (cadastro.AceitaBusca(cmbLocalizaPor->currentIndex(), edtTextoLocaliza->text()))
        TfrmCad_SP2::btnLocalizaClick();
}

} // namespace exq::registries
