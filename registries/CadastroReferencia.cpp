#include "registries/CadastroReferencia.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/uDM.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"

#include <QCheckBox>
#include <QColor>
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
        input = input.toUpper();
        return Acceptable;
    }
};

QString prefixo(Campo::Tipo tipo)
{
    switch (tipo) {
    case Campo::Tipo::Memo:
        return QStringLiteral("mmo");
    case Campo::Tipo::Marca:
        return QStringLiteral("chk");
    case Campo::Tipo::Cor:
        return QStringLiteral("cbb");
    default:
        return QStringLiteral("edt");
    }
}

} // namespace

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
        QWidget* widget = nullptr;
        switch (campo.tipo) {
        case Campo::Tipo::Texto: {
            auto* edit = new QLineEdit(abaDados);
            if (campo.tamanho > 0)
                edit->setMaxLength(campo.tamanho);
            if (campo.maiusculas)
                edit->setValidator(new Maiusculas(edit));
            widget = edit;
            break;
        }
        case Campo::Tipo::Memo:
            widget = new QPlainTextEdit(abaDados);
            break;
        case Campo::Tipo::Marca:
            widget = new QCheckBox(campo.rotulo, abaDados);
            break;
        case Campo::Tipo::Inteiro:
            widget = new TIntegerEdt(abaDados);
            break;
        case Campo::Tipo::Cor: {
            auto* cores = new QComboBox(abaDados);
            cores->addItems(QColor::colorNames());
            widget = cores;
            break;
        }
        }
        widget->setObjectName(prefixo(campo.tipo) + campo.coluna);
        controles_.insert(campo.coluna.toLower(), widget);
        if (campo.tipo == Campo::Tipo::Marca)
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
    externo->addStretch(1);
    for (const Busca& busca : d.buscas)
        localizaPor->addItem(busca.item);
}

QWidget* TCadastroReferencia::controleNome() const
{
    return controle(d.campos.first().coluna);
}

QString TCadastroReferencia::textoNome() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(controleNome()))
        return edit->text();
    return {};
}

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

void TCadastroReferencia::MontaQry(TQueryLista& qry, TOperacao op, bool preencher, int chave, int item,
                                   const QString& texto) const
{
    qry.Clear();
    qry.Add(QStringLiteral("SELECT ") + d.colunasLista);
    qry.Add(QStringLiteral("FROM ") + d.tabela);
    qry.Add(QStringLiteral("WHERE 1 = 1"));
    if ((op == TOperacao::i || op == TOperacao::u || preencher) && !d.listaCompleta) {
        qry.Add(QStringLiteral("AND ") + d.chave + QStringLiteral(" = :chave"));
        qry.Bind(QStringLiteral(":chave"), chave);
    }
    QString ordem = d.ordem;
    const bool buscando = op == TOperacao::l || (d.buscaSempre && op == TOperacao::b);
    if (buscando && item >= 0 && item < d.buscas.size()) {
        const Busca& busca = d.buscas[item];
        const QString valor = busca.apara ? texto.trimmed() : texto;
        const QString escape = DM->ADOConnection1.dialect().likeEscape();
        switch (busca.modo) {
        case Busca::Modo::Contem:
            qry.Add(QStringLiteral("AND fnFold(") + busca.coluna + QStringLiteral(") LIKE fnFold(:busca)") + escape);
            qry.Bind(QStringLiteral(":busca"), exq::db::likeContains(valor));
            break;
        case Busca::Modo::ComecaCom:
            qry.Add(QStringLiteral("AND fnFold(") + busca.coluna + QStringLiteral(") LIKE fnFold(:busca)") + escape);
            qry.Bind(QStringLiteral(":busca"), exq::db::likeStartsWith(valor));
            break;
        case Busca::Modo::Numero:
            qry.Add(QStringLiteral("AND ") + busca.coluna + QStringLiteral(" = :busca"));
            qry.Bind(QStringLiteral(":busca"), valor.trimmed().toLongLong());
            break;
        case Busca::Modo::SimNao: {
            const QString resposta = exq::db::fold(valor.trimmed());
            if (resposta == QStringLiteral("sim") || resposta == QStringLiteral("nao")) {
                qry.Add(QStringLiteral("AND ") + busca.coluna + QStringLiteral(" = :busca"));
                qry.Bind(QStringLiteral(":busca"), resposta == QStringLiteral("sim") ? 1 : 0);
            }
            break;
        }
        }
        if (ordem.isEmpty())
            ordem = busca.coluna;
    }
    if (ordem.isEmpty())
        ordem = d.chave;
    qry.Add(QStringLiteral("ORDER BY ") + ordem);
    qry.Limitar(op == TOperacao::l ? 0 : d.limite);
}

void TCadastroReferencia::SetVisible(QTableView* grid) const
{
    for (const ColunaGrade& coluna : d.grade)
        TGeralListas::AdicionaColuna(coluna.campo, coluna.titulo, coluna.largura, grid, coluna.formato);
}

void TCadastroReferencia::Parametros(exq::db::StoredProc& sp) const
{
    for (const Campo& campo : d.campos) {
        QWidget* widget = controle(campo.coluna);
        QVariant valor;
        switch (campo.tipo) {
        case Campo::Tipo::Texto: {
            const QString texto = static_cast<QLineEdit*>(widget)->text();
            valor = campo.apara ? texto.trimmed() : texto;
            break;
        }
        case Campo::Tipo::Memo:
            valor = static_cast<QPlainTextEdit*>(widget)->toPlainText();
            break;
        case Campo::Tipo::Marca:
            valor = static_cast<QCheckBox*>(widget)->isChecked() ? 1 : 0;
            break;
        case Campo::Tipo::Inteiro:
            valor = static_cast<TIntegerEdt*>(widget)->Valor();
            break;
        case Campo::Tipo::Cor:
            valor = static_cast<QComboBox*>(widget)->currentText();
            break;
        }
        if (campo.nuloSeVazio)
            valor = TGeralTexto::RetornaNulo(valor);
        sp.setParam(QLatin1Char('@') + campo.coluna, valor);
    }
}

void TCadastroReferencia::SetFields(TQueryLista& qry, int& chave)
{
    const bool vazia = qry.IsEmpty();
    if (vazia && !d.copiaSemLinhas)
        return;
    chave = vazia ? 0 : qry.FieldByName(d.chave).toInt();
    for (const Campo& campo : d.campos) {
        QWidget* widget = controle(campo.coluna);
        const QVariant valor = vazia ? QVariant() : qry.FieldByName(campo.coluna);
        switch (campo.tipo) {
        case Campo::Tipo::Texto:
            static_cast<QLineEdit*>(widget)->setText(valor.toString().trimmed());
            break;
        case Campo::Tipo::Memo:
            static_cast<QPlainTextEdit*>(widget)->setPlainText(valor.toString().trimmed());
            break;
        case Campo::Tipo::Marca:
            static_cast<QCheckBox*>(widget)->setChecked(exq::db::asBool(valor));
            break;
        case Campo::Tipo::Inteiro:
            static_cast<TIntegerEdt*>(widget)->setValor(valor.toInt());
            break;
        case Campo::Tipo::Cor: {
            auto* cores = static_cast<QComboBox*>(widget);
            cores->setCurrentIndex(cores->findText(valor.toString().trimmed()));
            break;
        }
        }
    }
    nomeCarregado_ = textoNome();
}

void TCadastroReferencia::Foco() const
{
    if (d.semFoco)
        return;
    QWidget* nome = controleNome();
    nome->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(nome))
        edit->selectAll();
}

void TCadastroReferencia::MarcaInclusao() const
{
    for (const QString& coluna : d.marcarAoIncluir)
        if (auto* check = qobject_cast<QCheckBox*>(controle(coluna)))
            check->setChecked(true);
}

bool TCadastroReferencia::PodeGravar(TOperacao op, int chave)
{
    const QString nome = textoNome();
    auto recusa = [&](const QString& mensagem, QWidget* foco) {
        Local->MSG_OK(mensagem, true);
        if (foco)
            foco->setFocus();
        return false;
    };
    // The same name under other case or accents is the same name; the record being edited
    // is not its own duplicate, so an accent-only correction is saved.
    if (d.duplicidadeAtiva && (op == TOperacao::i || op == TOperacao::u)) {
        const bool mesmoNome =
            op == TOperacao::u && nome.trimmed().compare(nomeCarregado_.trimmed(), Qt::CaseInsensitive) == 0;
        if (!mesmoNome) {
            const QString coluna = d.campos.first().coluna;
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
    if (d.validacao) {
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

int TCadastroReferencia::ChaveNova(const exq::db::StoredProc& spi) const
{
    const QVariant chave = spi.output(QLatin1Char('@') + d.chave);
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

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
    configuraTela(*this, descricao);
}

void TfrmCadReferencia::MontaQry(bool PreencherCampos)
{
    cadastro.MontaQry(*QRY, Op, PreencherCampos, ChaveID, cmbLocalizaPor->currentIndex(), EdtTextoLocaliza->text());
}

void TfrmCadReferencia::SetVisible()
{
    cadastro.SetVisible(dbg);
}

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
    TfrmCad_SP::tbtIncluiClick();
    if (!NaoInclui)
        cadastro.MarcaInclusao();
}

void TfrmCadReferencia::tbtGravaClick()
{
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
    QRY->Close();
    cadastro.MontaQry(*QRY, Operacao(), PreencherCampos, ChaveID, cmbLocalizaPor->currentIndex(),
                      edtTextoLocaliza->text());
    QRY->Open();
}

void TfrmCadReferencia2::SetVisible()
{
    cadastro.SetVisible(DBG);
}

void TfrmCadReferencia2::SetInsert()
{
    cadastro.Parametros(*SPI);
    SPI->ExecProc();
    if (SPI->Retorno() != -1)
        ChaveID = cadastro.ChaveNova(*SPI);
}

void TfrmCadReferencia2::SetUpdate()
{
    cadastro.Parametros(*SPU);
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

void TfrmCadReferencia2::tbtGravaClick()
{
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
