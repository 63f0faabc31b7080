#include "reports_orders/screens/ufrmImpFalecidoCerimonial.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmImpFalecidoCerimonial)

namespace {

exq::CheckList* novaListaCerimonial(const char* nome, QWidget* pai)
{
    auto* lista = new exq::CheckList(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setMinimumSize(220, 130);
    return lista;
}

QCheckBox* novoMarcaTodosCerimonial(const char* nome, QWidget* pai)
{
    auto* caixa = new QCheckBox(QStringLiteral("Marcar / Desmacar Todos"), pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    return caixa;
}

} // namespace

TfrmImpFalecidoCerimonial::TfrmImpFalecidoCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpFalecidoCerimonial"));
    setWindowTitle(QStringLiteral("Lista Falecido"));

    EdtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtIni->setObjectName(QStringLiteral("EdtDtIni"));
    EdtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    EdtDtFim->setObjectName(QStringLiteral("EdtDtFim"));
    clbTipo = novaListaCerimonial("clbTipo", this);
    clbReligiao = novaListaCerimonial("clbReligiao", this);
    clbRegional = novaListaCerimonial("clbRegional", this);
    clbFilial = novaListaCerimonial("clbFilial", this);
    chkTipo = novoMarcaTodosCerimonial("chkTipo", this);
    chkReligiao = novoMarcaTodosCerimonial("chkReligiao", this);
    chkRegional = novoMarcaTodosCerimonial("chkRegional", this);
    chkFilial = novoMarcaTodosCerimonial("chkFilial", this);
    btnImprimir = new QPushButton(QStringLiteral("Visualizar"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setAutoDefault(false);

    auto* periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Falecidos do dia:"), this));
    periodo->addWidget(EdtDtIni);
    periodo->addWidget(new QLabel(QStringLiteral("Até o dia:"), this));
    periodo->addWidget(EdtDtFim);
    periodo->addStretch();

    auto* listas = new QGridLayout;
    const std::tuple<const char*, exq::CheckList*, QCheckBox*> rotulos[] = {
        {"Tipo de OS:", clbTipo, chkTipo},
        {"Religião", clbReligiao, chkReligiao},
        {"Regional", clbRegional, chkRegional},
        {"Filial", clbFilial, chkFilial},
    };
    int coluna = 0;
    for (const auto& [rotulo, lista, todos] : rotulos) {
        listas->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, coluna);
        listas->addWidget(lista, 1, coluna);
        listas->addWidget(todos, 2, coluna);
        ++coluna;
    }

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimir);

    auto* tela = new QVBoxLayout(this);
    tela->addLayout(periodo);
    tela->addLayout(listas);
    tela->addLayout(botoes);
    tela->setSizeConstraint(QLayout::SetFixedSize);

    DefineDatas(EdtDtIni, EdtDtFim, {exq::reports::LinhaDeDatas::I});
    connect(chkTipo, &QCheckBox::toggled, this, [this](bool ligado) { clbTipo->MarcaTodos(ligado); });
    connect(chkReligiao, &QCheckBox::toggled, this, [this](bool ligado) { clbReligiao->MarcaTodos(ligado); });
    connect(chkFilial, &QCheckBox::toggled, this, [this](bool ligado) { clbFilial->MarcaTodos(ligado); });
    connect(chkRegional, &QCheckBox::toggled, this, [this](bool ligado) {
        const QSignalBlocker bloqueio(clbRegional);
        clbRegional->MarcaTodos(ligado);
        idRegional = Local->ChavesClbLista(clbRegional);
        MontaFilial();
    });
    connect(clbRegional, &QListWidget::itemChanged, this, [this] {
        idRegional = Local->ChavesClbLista(clbRegional);
        MontaFilial();
    });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TfrmImpFalecidoCerimonial::PrimeiraExibicao()
{
    MontaTipoOS();
    MontaReligiao();
    MontaRegional();
    MontaFilial();
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    EdtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    EdtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
}

void TfrmImpFalecidoCerimonial::MontaTipoOS()
{
    clbTipo->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                      QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
}

void TfrmImpFalecidoCerimonial::MontaReligiao()
{
    clbReligiao->Preenche(QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"), {},
                          QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"));
}

void TfrmImpFalecidoCerimonial::MontaRegional()
{
    clbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpFalecidoCerimonial::MontaFilial()
{
    // The branches in use, of the ticked regionals.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("flDesativada = ?"), {0}}).chaves(QStringLiteral("idRegional"), idRegional);
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    clbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpFalecidoCerimonial::btnImprimirClick()
{
    Visualizar();
}

void TfrmImpFalecidoCerimonial::ColetaFiltros()
{
    idTipo = Local->ChavesClbLista(clbTipo);
    idReligiao = Local->ChavesClbLista(clbReligiao);
    idRegional = Local->ChavesClbLista(clbRegional);
    idFilial = Local->ChavesClbLista(clbFilial);
}

exq::reports::ComandoSql TfrmImpFalecidoCerimonial::MontaRelatorio() const
{
    // Conventional orders only; a deceased without a religion is listed.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("O.flOSDeMembro = ?"), {0}})
        .periodo(QStringLiteral("PF.dtFalecimento"), DataInicial(), DataFinal())
        .chaves(QStringLiteral("O.idTipoOS"), idTipo)
        .chaves(QStringLiteral("PF.idReligiao"), idReligiao)
        .chaves(QStringLiteral("F.idRegional"), idRegional)
        .chaves(QStringLiteral("F.idFilial"), idFilial);
    return filtro.comando(QStringLiteral("SELECT P.nmPessoa, PF.dtFalecimento, F.nmFilial, R.nmReligiao, O.cdOS\n"
                                         "FROM ") +
                              QLatin1String(exq::service_orders::kFunOS) +
                              QStringLiteral(" O\n"
                                             "JOIN tbgPessoa P ON O.idPessoaFalecida = P.idPessoa\n"
                                             "JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n"
                                             "LEFT JOIN TbgReligiao R ON PF.idReligiao = R.idReligiao\n"
                                             "JOIN tbgFilial F ON O.idFilialDestino = F.idFilial\n"),
                          QStringLiteral("ORDER BY PF.dtFalecimento, O.cdOS\n"));
}

QList<TfrmImpFalecidoCerimonial::Consulta> TfrmImpFalecidoCerimonial::MontaConsultas()
{
    // Not dumped.
    return {{QStringLiteral("Listagem"), QString(), MontaRelatorio()}};
}
