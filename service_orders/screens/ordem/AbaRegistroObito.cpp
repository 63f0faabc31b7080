/*
 * Builds and runs the order tab for the deceased person, or for a body part, with the burial and
 * up to two wake addresses. Reference keys live in Estado, while dates, numbers and texts live in
 * the widgets. For a stored order, Carrega has to run first, since Monta fills the lists,
 * positions them on the keys in Estado and picks the page from flOSDeMembro. From then on the
 * user's choices flow back from the lists into Estado. Saving goes through PreencheParametros,
 * which reads mainly the widgets and takes the person and the body-part flag from Estado.
 */
#include "service_orders/screens/ordem/AbaRegistroObito.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "core/widgets/SaidaDoCampo.h"
#include "platform/db/Procedures.h"
#include "service_orders/ChecagensOS.h"
#include "service_orders/PrazoSepultamento.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/ListasOS.h"
#include "service_orders/screens/ordem/PessoasOS.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace exq::service_orders {

using namespace controles;

namespace {

TFloatEdt* numero(QWidget* pai, const char* nome)
{
    return nomeado(new TFloatEdt(pai), nome);
}

// Places a label at (linha, coluna), its field one row below and the optional button to the right
// of the field. A call therefore takes two rows, and two columns when it has a button. For
// "Religião*" at (2, 0) the label lands on (2, 0), the list on (3, 0) and the button on (3, 1),
// which is why the grids advance in steps of two.
void rotuloECampo(QGridLayout* grade, QWidget* pai, int linha, int coluna, const QString& texto, QWidget* campo,
                  QWidget* botao = nullptr)
{
    grade->addWidget(new QLabel(texto, pai), linha, coluna);
    grade->addWidget(campo, linha + 1, coluna);
    if (botao)
        grade->addWidget(botao, linha + 1, coluna + 1);
}

} // namespace

// Creates the widgets, lays them out, starts the three address cascades and connects the signals
// last. The inner pages hold what differs between a deceased person and a body part. Burial and
// wake fields belong to the outer page, so both kinds of order share them.
AbaRegistroObito::AbaRegistroObito(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Obito)
{
    auto* principal = new QVBoxLayout(pagina);
    PgcMembro = nomeado(new QTabWidget(pagina), "PgcMembro");
    TbsFalecido = nomeado(new QWidget(PgcMembro), "TbsFalecido");
    TbsMembroCorpo = nomeado(new QWidget(PgcMembro), "TbsMembroCorpo");
    PgcMembro->addTab(TbsFalecido, QStringLiteral("Falecido"));
    PgcMembro->addTab(TbsMembroCorpo, QStringLiteral("Membro"));
    // Only the page chosen by code shows.
    PgcMembro->tabBar()->hide();
    principal->addWidget(PgcMembro);

    auto* f = new QGridLayout(TbsFalecido);
    lblNmFalecido = Rotulo(TbsFalecido, "lblNmFalecido", QStringLiteral("Nome do Falecido*"));
    edtNmFalecido = Edit(TbsFalecido, "edtNmFalecido", 0, true);
    btnNmPessoaFalecida = BotaoBusca(edtNmFalecido, "btnNmPessoaFalecida");
    f->addWidget(lblNmFalecido, 0, 0);
    f->addWidget(edtNmFalecido, 1, 0, 1, 3);
    f->addWidget(btnNmPessoaFalecida, 1, 3);
    cmbReligiao = Lista(TbsFalecido, "cmbReligiao");
    btnReligiao = Botao(TbsFalecido, "btnReligiao", QStringLiteral("..."));
    cmbProfissao = Lista(TbsFalecido, "cmbProfissao");
    btnProfissao = Botao(TbsFalecido, "btnProfissao", QStringLiteral("..."));
    cmbEstadoCivil = Lista(TbsFalecido, "cmbEstadoCivil");
    btnEstadoCivil = Botao(TbsFalecido, "btnEstadoCivil", QStringLiteral("..."));
    rotuloECampo(f, TbsFalecido, 2, 0, QStringLiteral("Religião*"), cmbReligiao, btnReligiao);
    rotuloECampo(f, TbsFalecido, 2, 2, QStringLiteral("Profissão*"), cmbProfissao, btnProfissao);
    rotuloECampo(f, TbsFalecido, 2, 4, QStringLiteral("Estado Civil*"), cmbEstadoCivil, btnEstadoCivil);
    EdtDtNascimento = Mascara(TbsFalecido, "EdtDtNascimento", exq::MaskedEdit::Tipo::Data);
    // This label is created apart from rotuloECampo because it must stay reachable as a member:
    // LimpaDestaques repaints it. The same goes for the other labels kept in lbl members here.
    lblDtFalecimento = Rotulo(TbsFalecido, "lblDtFalecimento", QStringLiteral("Data do Falecimento*"));
    EdtDtFalecimento = Mascara(TbsFalecido, "EdtDtFalecimento", exq::MaskedEdit::Tipo::Data);
    lblHrFalecimento = Rotulo(TbsFalecido, "lblHrFalecimento", QStringLiteral("Hora do Falecimento*"));
    EdtHrFalecimento = Mascara(TbsFalecido, "EdtHrFalecimento", exq::MaskedEdit::Tipo::Hora);
    rotuloECampo(f, TbsFalecido, 4, 0, QStringLiteral("Data de Nascimento*"), EdtDtNascimento);
    // A date that is no date (31/02/2025) is refused on leaving the field for another one, as
    // in the person registry; Cancel, Esc and closing leave the screen whatever it holds.
    for (const auto& [campo, nome] :
         {std::pair{EdtDtNascimento, "Nascimento"}, std::pair{EdtDtFalecimento, "Falecimento"}})
        new exq::ChecaAoSairDoCampo(campo, [campo = campo, nome = QString::fromLatin1(nome)] {
            if (campo->Valido())
                return;
            // The refusal does not clear the field: what was typed stays there for the user to
            // correct.
            Local->MSG_OK(QStringLiteral("A data de %1 digitada acima é inválida!").arg(nome), true);
            // The zero timer puts the focus back after the focus change in progress has ended; set
            // right here, it could be overridden by that change. With the field as context object,
            // the call is dropped if the field is destroyed first.
            QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
        });
    f->addWidget(lblDtFalecimento, 4, 2);
    f->addWidget(EdtDtFalecimento, 5, 2);
    f->addWidget(lblHrFalecimento, 4, 4);
    f->addWidget(EdtHrFalecimento, 5, 4);
    cmbCausaMorte = Lista(TbsFalecido, "cmbCausaMorte");
    btnCausaMorte = Botao(TbsFalecido, "btnCausaMorte", QStringLiteral("..."));
    cmbMedico = Lista(TbsFalecido, "cmbMedico");
    btnMedico = Botao(TbsFalecido, "btnMedico", QStringLiteral("..."));
    edtBoletimOcorrencia = Edit(TbsFalecido, "edtBoletimOcorrencia", 100);
    rotuloECampo(f, TbsFalecido, 6, 0, QStringLiteral("Causa da Morte*"), cmbCausaMorte, btnCausaMorte);
    rotuloECampo(f, TbsFalecido, 6, 2, QStringLiteral("Médico Legista"), cmbMedico, btnMedico);
    rotuloECampo(f, TbsFalecido, 6, 4, QStringLiteral("Número do Boletim de Ocorrência "), edtBoletimOcorrencia);
    cmbTipoFalecido = Lista(TbsFalecido, "cmbTipoFalecido");
    cmbTipoAposentadoria = Lista(TbsFalecido, "cmbTipoAposentadoria");
    edtPeso = numero(TbsFalecido, "edtPeso");
    edtAltura = numero(TbsFalecido, "edtAltura");
    rotuloECampo(f, TbsFalecido, 8, 0, QStringLiteral("Tipo Falecido"), cmbTipoFalecido);
    btnTipoAposentadoria = Botao(TbsFalecido, "btnTipoAposentadoria", QStringLiteral("..."));
    rotuloECampo(f, TbsFalecido, 8, 2, QStringLiteral("Tipo de Aposentadoria*"), cmbTipoAposentadoria,
                 btnTipoAposentadoria);
    rotuloECampo(f, TbsFalecido, 8, 4, QStringLiteral("Peso*"), edtPeso);
    // Column 5 is free for the height because the weight at column 4 has no button; giving the
    // weight one would put two widgets in the same cell.
    rotuloECampo(f, TbsFalecido, 8, 5, QStringLiteral("Altura*"), edtAltura);
    chkSeguradoFalecido = Caixa(TbsFalecido, "chkSeguradoFalecido", QStringLiteral("Segurado Falecido"));
    f->addWidget(chkSeguradoFalecido, 10, 0);
    auto* localCorpo = new QGroupBox(QStringLiteral("Local Onde Se Encontra o Corpo"), TbsFalecido);
    localCorpo->setObjectName(QStringLiteral("grbLocalCorpo"));
    auto* lc = new QGridLayout(localCorpo);
    edtLocalFalecimento = Edit(localCorpo, "edtLocalFalecimento", 100);
    // Two names are given because the place of the body stops at state and city. The wake cascades
    // below are given four, as they go on to district and street.
    corpo = new CascataEndereco(localCorpo, {"cbbEstadoCorpo", "cbbCidadeCorpo"});
    rotuloECampo(lc, localCorpo, 0, 0, QStringLiteral("Endereço*"), edtLocalFalecimento);
    rotuloECampo(lc, localCorpo, 0, 1, QStringLiteral("Estado*"), corpo->estado);
    rotuloECampo(lc, localCorpo, 0, 2, QStringLiteral("Cidade*"), corpo->cidade);
    // Spans columns 0 to 5, the full width used by the rows above; a further column in this grid
    // needs a wider span here.
    f->addWidget(localCorpo, 11, 0, 1, 6);

    auto* m = new QGridLayout(TbsMembroCorpo);
    lblPessoaMembro = Rotulo(TbsMembroCorpo, "lblPessoaMembro", QStringLiteral("Nome da Pessoa*"));
    EdtPessoaMembro = Edit(TbsMembroCorpo, "EdtPessoaMembro", 0, true);
    btnPessoaMembro = BotaoBusca(EdtPessoaMembro, "btnPessoaMembro");
    lblMembroCorpo = Rotulo(TbsMembroCorpo, "lblMembroCorpo", QStringLiteral("Membro do corpo*"));
    edtMembroCorpo = Edit(TbsMembroCorpo, "edtMembroCorpo", 50);
    m->addWidget(lblPessoaMembro, 0, 0);
    m->addWidget(EdtPessoaMembro, 1, 0);
    m->addWidget(btnPessoaMembro, 1, 1);
    m->addWidget(lblMembroCorpo, 2, 0);
    m->addWidget(edtMembroCorpo, 3, 0);
    // The empty row 4 takes the spare height, so the two fields stay together at the top of the
    // page instead of spreading over it.
    m->setRowStretch(4, 1);

    // Created without a parent: the grid gets its owner when addLayout puts it into the page's
    // main layout below. Its widgets are children of the page from the start.
    auto* sepultamento = new QGridLayout;
    lblDtSepultamento = Rotulo(pagina, "lblDtSepultamento", QStringLiteral("Data do Sepultamento*"));
    EdtDtSepultamento = Mascara(pagina, "EdtDtSepultamento", exq::MaskedEdit::Tipo::Data);
    lblHrSepultamento = Rotulo(pagina, "lblHrSepultamento", QStringLiteral("Hora do Sepultamento*"));
    EdtHrSepultamento = Mascara(pagina, "EdtHrSepultamento", exq::MaskedEdit::Tipo::Hora);
    cmbCemiterio = Lista(pagina, "cmbCemiterio");
    btnCemiterio = Botao(pagina, "btnCemiterio", QStringLiteral("..."));
    sepultamento->addWidget(lblDtSepultamento, 0, 0);
    sepultamento->addWidget(EdtDtSepultamento, 1, 0);
    sepultamento->addWidget(lblHrSepultamento, 0, 1);
    sepultamento->addWidget(EdtHrSepultamento, 1, 1);
    rotuloECampo(sepultamento, pagina, 0, 2, QStringLiteral("Cemitério*"), cmbCemiterio, btnCemiterio);
    principal->addLayout(sepultamento);

    auto* grupoVelorio = new QGroupBox(pagina);
    auto* v = new QGridLayout(grupoVelorio);
    lblEnderecoVelorio =
        Rotulo(grupoVelorio, "lblEnderecoVelorio", QStringLiteral("Endereço do Velório  e Sepultamento"));
    velorio = new CascataEndereco(grupoVelorio,
                                  {"cmbEstadoVelorio", "cmbCidadeVelorio", "cmbBairroVelorio", "cmbLogradouroVelorio"});
    btnEnderecoVelorio = Botao(grupoVelorio, "btnEnderecoVelorio", QStringLiteral("..."));
    EdtNnEnderecoVelorio = Edit(grupoVelorio, "EdtNnEnderecoVelorio", 50);
    EdtDsComplementoVelorio = Edit(grupoVelorio, "EdtDsComplementoVelorio", 50);
    EdtCEPVelorio = Mascara(grupoVelorio, "EdtCEPVelorio", exq::MaskedEdit::Tipo::Cep);
    edtLocalVelorio = Edit(grupoVelorio, "edtLocalVelorio", 100);
    v->addWidget(lblEnderecoVelorio, 0, 0, 1, 4);
    rotuloECampo(v, grupoVelorio, 1, 0, QStringLiteral("Estado"), velorio->estado);
    rotuloECampo(v, grupoVelorio, 1, 1, QStringLiteral("Cidade"), velorio->cidade);
    rotuloECampo(v, grupoVelorio, 1, 2, QStringLiteral("Bairro"), velorio->bairro);
    rotuloECampo(v, grupoVelorio, 3, 0, QStringLiteral("Logradouro*"), velorio->logradouro, btnEnderecoVelorio);
    rotuloECampo(v, grupoVelorio, 5, 0, QStringLiteral("Número*"), EdtNnEnderecoVelorio);
    rotuloECampo(v, grupoVelorio, 5, 1, QStringLiteral("Complemento*"), EdtDsComplementoVelorio);
    rotuloECampo(v, grupoVelorio, 5, 2, QStringLiteral("CEP"), EdtCEPVelorio);
    rotuloECampo(v, grupoVelorio, 7, 0, QStringLiteral("Ponto de referência*"), edtLocalVelorio);
    principal->addWidget(grupoVelorio);

    auto* grupoVelorio2 = new QGroupBox(QStringLiteral("2º Endreço de Velório (Opcional) "), pagina);
    grupoVelorio2->setObjectName(QStringLiteral("grbVelorio2"));
    auto* v2 = new QGridLayout(grupoVelorio2);
    velorio2 = new CascataEndereco(
        grupoVelorio2, {"cbbUFVelorio2", "cbbCidadeVelorio2", "cbbBairroVelorio2", "cbbLogradouroVelorio2"});
    btnEndVelorio2 = Botao(grupoVelorio2, "btnEndVelorio2", QStringLiteral("..."));
    edtComplementoVelorio2 = Edit(grupoVelorio2, "edtComplementoVelorio2", 150);
    edtNumeroVelorio2 = Edit(grupoVelorio2, "edtNumeroVelorio2", 10);
    rotuloECampo(v2, grupoVelorio2, 0, 0, QStringLiteral("Estado"), velorio2->estado);
    rotuloECampo(v2, grupoVelorio2, 0, 1, QStringLiteral("Cidade"), velorio2->cidade);
    rotuloECampo(v2, grupoVelorio2, 0, 2, QStringLiteral("Bairro"), velorio2->bairro);
    rotuloECampo(v2, grupoVelorio2, 2, 0, QStringLiteral("Logradouro"), velorio2->logradouro, btnEndVelorio2);
    rotuloECampo(v2, grupoVelorio2, 4, 0, QStringLiteral("Complemento"), edtComplementoVelorio2);
    rotuloECampo(v2, grupoVelorio2, 4, 1, QStringLiteral("Número"), edtNumeroVelorio2);
    principal->addWidget(grupoVelorio2);
    principal->addStretch();

    corpo->Inicia();
    velorio->Inicia();
    velorio2->Inicia();
    // QComboBox emits activated when the user picks an item, not when code changes the current
    // index. The lists can thus be filled and positioned from Estado without these handlers
    // writing back into it; currentIndexChanged would not give that guarantee.
    connect(velorio->logradouro, &QComboBox::activated, this, [this] { cmbLogradouroVelorioClick(); });
    connect(velorio2->logradouro, &QComboBox::activated, this, [this] { cbbLogradouroVelorio2Click(); });
    connect(corpo->estado, &QComboBox::activated, this, [this] { cbbEstadoCorpoClick(); });
    connect(corpo->cidade, &QComboBox::activated, this, [this] { cbbCidadeCorpoClick(); });
    new exq::ChecaAoSairDoCampo(EdtDtSepultamento, [this] { EdtDtSepultamentoExit(); });
    // Both person buttons lead to the same handler, which decides by Estado.flOSDeMembro where the
    // chosen name is shown.
    connect(btnNmPessoaFalecida, &QPushButton::clicked, this, [this] { btnNmPessoaFalecidaClick(); });
    connect(btnPessoaMembro, &QPushButton::clicked, this, [this] { btnNmPessoaFalecidaClick(); });
    connect(btnCausaMorte, &QPushButton::clicked, this, [this] { btnCausaMorteClick(); });
    connect(btnMedico, &QPushButton::clicked, this, [this] { btnMedicoClick(); });
    connect(btnCemiterio, &QPushButton::clicked, this, [this] { btnCemiterioClick(); });
    connect(btnReligiao, &QPushButton::clicked, this, [this] { btnReligiaoClick(); });
    connect(btnProfissao, &QPushButton::clicked, this, [this] { btnProfissaoClick(); });
    connect(btnEstadoCivil, &QPushButton::clicked, this, [this] { btnEstadoCivilClick(); });
    connect(btnTipoAposentadoria, &QPushButton::clicked, this, [this] { btnTipoAposentadoriaClick(); });
    connect(btnEnderecoVelorio, &QPushButton::clicked, this, [this] { btnEnderecoVelorioClick(); });
    connect(btnEndVelorio2, &QPushButton::clicked, this, [this] { btnEndVelorio2Click(); });
    // The keys of the reference rows follow the user's choice.
    for (exq::QueryCombo* lista : {cmbCausaMorte, cmbMedico, cmbCemiterio, cmbReligiao, cmbProfissao, cmbEstadoCivil,
                                   cmbTipoFalecido, cmbTipoAposentadoria})
        connect(lista, &QComboBox::activated, this, [this] { GuardaEscolhas(); });
    // This is a second connection on the same list, made after the one in the loop. Qt calls slots
    // in the order of connection, so GuardaEscolhas has already stored the new key when listeners
    // hear of the change. Keep this line after the loop.
    connect(cmbCausaMorte, &QComboBox::activated, this, [this] { Q_EMIT CausaMorteMudou(); });
}

// Copies the eight reference keys together, whichever list was changed. The lists must therefore
// already be filled and positioned: called between Carrega and Monta, it would replace the loaded
// keys with whatever the lists still showed from before. Address keys are left out, since the
// street, state and city handlers store those.
void AbaRegistroObito::GuardaEscolhas()
{
    Estado.idCausaMorte = Chave(cmbCausaMorte);
    Estado.idMedico = Chave(cmbMedico);
    Estado.idCemiterio = Chave(cmbCemiterio);
    Estado.idReligiao = Chave(cmbReligiao);
    Estado.idProfissao = Chave(cmbProfissao);
    Estado.idEstadoCivil = Chave(cmbEstadoCivil);
    Estado.idTipoFalecido = Chave(cmbTipoFalecido);
    Estado.idTipoAposentadoria = Chave(cmbTipoAposentadoria);
}

// Takes one row of the order query into Estado and the plain fields. Lists are not touched here;
// Monta positions them later from the keys. The person's name is not read from the row either, nor
// is the birth date: RetornaFalecido fetches both by idPessoaFalecida.
void AbaRegistroObito::Carrega(const TQueryLista& linha)
{
    const auto campo = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)); };
    // A Null column converts to 0, the value that stands for "none chosen" in these keys.
    const auto chave = [&](const char* nome) { return campo(nome).toInt(); };
    Estado.idPessoaFalecida = chave("idPessoaFalecida");
    Estado.idTipoFalecido = chave("idTipoFalecido");
    Estado.idCemiterio = chave("idCemiterio");
    Estado.idLogradouroVelorio = chave("idLogradouroVelorio");
    Estado.idEstadoCorpo = chave("idEstadoCorpo");
    Estado.idCidadeCorpo = chave("idCidadeCorpo");
    Estado.flOSDeMembro = exq::db::asBool(campo("flOSDeMembro"));
    // The same widgets serve one order after another, so each branch also empties what belongs to
    // the other kind. Otherwise the death data of the order shown before would remain under a
    // body-part order.
    if (Estado.flOSDeMembro) {
        Estado.idReligiao = Estado.idProfissao = Estado.idEstadoCivil = 0;
        Estado.idCausaMorte = Estado.idMedico = Estado.idTipoAposentadoria = 0;
        EdtDtNascimento->setValor(QVariant());
        EdtDtFalecimento->setValor(QVariant());
        EdtHrFalecimento->setTexto(QString());
        edtLocalFalecimento->clear();
        edtBoletimOcorrencia->clear();
        edtPeso->setValor(0);
        edtAltura->setValor(0);
        edtMembroCorpo->setText(campo("nmMembroCorpo").toString());
    } else {
        Estado.idReligiao = chave("idReligiao");
        Estado.idProfissao = chave("idProfissao");
        Estado.idEstadoCivil = chave("idEstadoCivil");
        // One column feeds two fields, which dataEHora joins again on saving. A stored 2025-03-10
        // 14:30 gives the date 10 March 2025 and the text "14:30"; seconds are not shown and so do
        // not survive a save. Midnight appears as "00:00", and an invalid value empties both
        // fields.
        const QDateTime falecimento = exq::db::asDateTime(campo("dtFalecimento"));
        EdtDtFalecimento->setValor(falecimento.isValid() ? QVariant(falecimento.date()) : QVariant());
        EdtHrFalecimento->setTexto(falecimento.isValid() ? falecimento.time().toString(QStringLiteral("HH:mm"))
                                                         : QString());
        Estado.idCausaMorte = chave("idCausaMorte");
        Estado.idMedico = chave("idMedico");
        edtLocalFalecimento->setText(campo("dsLocalFalecimento").toString());
        edtBoletimOcorrencia->setText(campo("nnBoletimOcorrencia").toString());
        Estado.idTipoAposentadoria = chave("idTipoAposentadoria");
        edtPeso->setValor(campo("nnPeso").toDouble());
        edtAltura->setValor(campo("nnAltura").toDouble());
        edtMembroCorpo->clear();
    }
    // Read outside the branches because a body part is buried too, so date and time apply to both
    // kinds of order.
    const QDateTime sepultamento = exq::db::asDateTime(campo("dtSepultamento"));
    EdtDtSepultamento->setValor(sepultamento.isValid() ? QVariant(sepultamento.date()) : QVariant());
    EdtHrSepultamento->setTexto(sepultamento.isValid() ? sepultamento.time().toString(QStringLiteral("HH:mm"))
                                                       : QString());
    EdtNnEnderecoVelorio->setText(campo("nnEnderecoVelorio").toString());
    EdtDsComplementoVelorio->setText(campo("dsComplementoVelorio").toString());
    edtLocalVelorio->setText(campo("dsLocalVelorio").toString());
    // The second wake: its street, number and complement, or nothing.
    if (exq::db::isNull(campo("idLogradouroVelorio2"))) {
        // Without a street there is no second wake: its number and complement are emptied even if
        // the row holds them, and key 0 makes PosicionaEnderecoVelorio2 run without a street.
        Estado.idLogradouroVelorio2 = 0;
        edtNumeroVelorio2->clear();
        edtComplementoVelorio2->clear();
    } else {
        Estado.idLogradouroVelorio2 = chave("idLogradouroVelorio2");
        edtNumeroVelorio2->setText(campo("nnEndVelorio2").toString());
        edtComplementoVelorio2->setText(campo("dsComplementoVelorio2").toString());
    }
}

// Refills the lists and repositions the addresses from Estado, so the keys must be loaded before
// this call. The person is read at the end, once the page matching the kind of order is showing;
// for a deceased person that step also fills the birth date, which Carrega leaves unset.
void AbaRegistroObito::Monta()
{
    MontaTiposFalecido();
    PosicionaEnderecoVelorio();
    PosicionaEnderecoVelorio2();
    MontaCausasMorte();
    MontaMedicos();
    MontaCemiterios();
    MontaReligioes();
    MontaProfissoes();
    MontaEstadosCivis();
    MontaTiposAposentadoria();
    PosicionaLocalCorpo();
    if (Estado.flOSDeMembro) {
        MostraPaginaMembro();
        RetornaPessoaMembro();
    } else {
        MostraPaginaFalecido();
        RetornaFalecido();
    }
}

void AbaRegistroObito::PreparaInclusao()
{
    // Refilled so that the list and its query follow the retirement type now in Estado, before the
    // keys are read back below.
    MontaTiposAposentadoria();
    // The frame put every list on its first item: the cemetery list has no prompt, so its
    // first cemetery would pass for the user's choice.
    MontaCemiterios();
    // Must come after the two refills: it records what the lists show at this moment, and run
    // earlier it would store the first cemetery as if it had been chosen.
    GuardaEscolhas();
}

// Captures the tab as it stands on the screen, unsaved edits included. Dates and times go as typed
// text and not as parsed values, so a half-filled or impossible date is still visible to whoever
// examines the snapshot.
void AbaRegistroObito::Retrata(RetratoOS& r) const
{
    r.membro = Estado.flOSDeMembro;
    r.idPessoaFalecida = Estado.idPessoaFalecida;
    r.dataFalecimento = EdtDtFalecimento->Texto();
    r.horaFalecimento = EdtHrFalecimento->Texto();
    r.dataNascimento = EdtDtNascimento->Texto();
    r.peso = edtPeso->Valor();
    r.altura = edtAltura->Valor();
    r.idReligiao = Chave(cmbReligiao);
    // The cause goes as a position in the list, unlike the keys around it. Its prompt item has key
    // 10, so a test for a key above zero would take the prompt for a real choice; position 0 tells
    // them apart.
    r.indiceCausaMorte = cmbCausaMorte->currentIndex();
    r.idProfissao = Chave(cmbProfissao);
    r.idEstadoCivil = Chave(cmbEstadoCivil);
    r.localCorpo = edtLocalFalecimento->text();
    r.idEstadoCorpo = Chave(corpo->estado);
    r.idCidadeCorpo = Chave(corpo->cidade);
    r.idTipoAposentadoria = Chave(cmbTipoAposentadoria);
    r.idLogradouroVelorio = Chave(velorio->logradouro);
    r.numeroVelorio = EdtNnEnderecoVelorio->text();
    r.complementoVelorio = EdtDsComplementoVelorio->text();
    r.pontoReferencia = edtLocalVelorio->text();
    r.membroCorpo = edtMembroCorpo->text();
    r.idCemiterio = Chave(cmbCemiterio);
    r.dataSepultamento = EdtDtSepultamento->Texto();
    r.horaSepultamento = EdtHrSepultamento->Texto();
}

namespace {

// A date field plus a time field: Null without the date, the date alone without the time (a
// field counts as typed when its first two characters are not blank).
QVariant dataEHora(const exq::MaskedEdit* data, const exq::MaskedEdit* hora)
{
    // Testing the first two characters copes with a mask that still holds its separators: "  /  /
    // " is not empty as text, yet its first two characters are blank, so it counts as not typed.
    const auto digitado = [](const exq::MaskedEdit* campo) { return !campo->Texto().left(2).trimmed().isEmpty(); };
    if (!digitado(data))
        return {};
    // Typed text that does not parse ends as Null, the same result as an empty field; no message
    // is given from here.
    const auto dia = exq::parseDataHora(data->Texto());
    if (!dia)
        return {};
    // Starts at midnight and takes the time only if that field parses. 10/03/2025 with "14:30"
    // gives 14:30 on that day; with a blank or unreadable time it gives 00:00.
    QDateTime valor(dia->date(), QTime(0, 0));
    if (digitado(hora))
        if (const auto h = exq::parseDataHora(hora->Texto()))
            valor.setTime(h->time());
    return valor;
}

// Turns the 0 of a prompt item, or a negative key, into Null: 7 stays 7, 0 becomes Null.
QVariant chaveOuNulo(int chave)
{
    return chave > 0 ? QVariant(chave) : QVariant();
}

// Trims before testing, so blanks alone become Null and " 12 " is sent as "12". It serves the
// optional second wake; the texts of the first wake are sent exactly as typed.
QVariant textoOuNulo(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

// Adds this tab's share of the parameters to a procedure call prepared by the caller. The values
// come from the widgets as they are now, except the person's key and the body-part flag, which no
// widget holds. `inclusao` affects a single parameter, the type of deceased.
void AbaRegistroObito::PreencheParametros(exq::db::StoredProc& p, bool inclusao) const
{
    const bool membro = Estado.flOSDeMembro;
    // What an order of a body part does not know of the person.
    const auto doFalecido = [membro](const QVariant& valor) { return membro ? QVariant() : valor; };
    // These keys are sent as the list gives them, a prompt's 0 included. The cemetery, the streets
    // and the place of the body go through chaveOuNulo further down, where 0 becomes Null; moving
    // a parameter from one group to the other changes what is stored.
    p.setParam(QStringLiteral("@idReligiao"), doFalecido(Chave(cmbReligiao)));
    p.setParam(QStringLiteral("@idProfissao"), doFalecido(Chave(cmbProfissao)));
    p.setParam(QStringLiteral("@idEstadoCivil"), doFalecido(Chave(cmbEstadoCivil)));
    p.setParam(QStringLiteral("@dtFalecimento"), doFalecido(dataEHora(EdtDtFalecimento, EdtHrFalecimento)));
    p.setParam(QStringLiteral("@dtNascimentoFalecido"), doFalecido(EdtDtNascimento->Valor()));
    p.setParam(QStringLiteral("@dsLocalFalecimento"), doFalecido(edtLocalFalecimento->text()));
    p.setParam(QStringLiteral("@nnBoletimOcorrencia"), doFalecido(edtBoletimOcorrencia->text()));
    // The cause is the exception among the person's data: a body-part order does not send Null but
    // the key given by CausaMorteMembro(), whatever the list on the hidden page shows.
    p.setParam(QStringLiteral("@idCausaMorte"), membro ? CausaMorteMembro() : Chave(cmbCausaMorte));
    p.setParam(QStringLiteral("@idMedico"), doFalecido(Chave(cmbMedico)));
    p.setParam(QStringLiteral("@idTipoAposentadoria"), doFalecido(Chave(cmbTipoAposentadoria)));
    p.setParam(QStringLiteral("@nnPeso"), doFalecido(edtPeso->Valor()));
    p.setParam(QStringLiteral("@nnAltura"), doFalecido(edtAltura->Valor()));
    // The reverse of doFalecido: the name of the body part is sent for a body-part order and is
    // Null for a deceased person, even if the hidden field holds text.
    p.setParam(QStringLiteral("@nmMembroCorpo"), membro ? QVariant(edtMembroCorpo->text()) : QVariant());
    p.setParam(QStringLiteral("@dtSepultamento"), dataEHora(EdtDtSepultamento, EdtHrSepultamento));
    p.setParam(QStringLiteral("@dsLocalVelorio"), edtLocalVelorio->text());
    p.setParam(QStringLiteral("@idCemiterio"), chaveOuNulo(Chave(cmbCemiterio)));
    p.setParam(QStringLiteral("@idLogradouroVelorio"), chaveOuNulo(Chave(velorio->logradouro)));
    p.setParam(QStringLiteral("@idLogradouroVelorio2"), chaveOuNulo(Chave(velorio2->logradouro)));
    p.setParam(QStringLiteral("@nnEnderecoVelorio"), EdtNnEnderecoVelorio->text());
    p.setParam(QStringLiteral("@dsComplementoVelorio"), EdtDsComplementoVelorio->text());
    p.setParam(QStringLiteral("@nnEndVelorio2"), textoOuNulo(edtNumeroVelorio2->text()));
    p.setParam(QStringLiteral("@dsComplementoVelorio2"), textoOuNulo(edtComplementoVelorio2->text()));
    // Sent without conversion, so an order with no person chosen sends 0 here and not Null.
    p.setParam(QStringLiteral("@idPessoaFalecida"), Estado.idPessoaFalecida);
    // A new order stores no type of deceased as Null; an edit stores the placeholder's 0.
    const int tipoFalecido = Chave(cmbTipoFalecido);
    p.setParam(QStringLiteral("@idTipoFalecido"), inclusao ? chaveOuNulo(tipoFalecido) : QVariant(tipoFalecido));
    p.setParam(QStringLiteral("@flOSDeMembro"), membro);
    p.setParam(QStringLiteral("@idCidadeCorpo"), chaveOuNulo(Chave(corpo->cidade)));
    p.setParam(QStringLiteral("@idEstadoCorpo"), chaveOuNulo(Chave(corpo->estado)));
    p.setParam(QStringLiteral("@flTitularFalecido"), chkSeguradoFalecido->isChecked());
}

// Resets labels of both inner pages and of the burial row, whichever page is showing, so that no
// highlight is left waiting on the hidden page when the user changes the kind of order.
void AbaRegistroObito::LimpaDestaques()
{
    for (QWidget* rotulo :
         std::initializer_list<QWidget*>{lblNmFalecido, lblDtFalecimento, lblHrFalecimento, lblPessoaMembro,
                                         lblMembroCorpo, lblDtSepultamento, lblHrSepultamento})
        PintaRotulo(rotulo, Qt::black);
}

// Puts the inner page in step with Estado.flOSDeMembro when the tab comes up.
void AbaRegistroObito::AoMostrar()
{
    bool membro = Estado.flOSDeMembro;
    // An order being inserted has no row in the list yet, so the flag alone decides. In the other
    // operations the flag means something only if a row is there to have been loaded.
    if (Host.Operacao() != TOperacao::i) {
        // With the list closed or empty the pages stay as they are.
        const TQueryLista& linha = Host.Linha();
        if (!linha.Active() || linha.IsEmpty())
            return;
    }
    if (membro)
        MostraPaginaMembro();
    else
        MostraPaginaFalecido();
}

// Turns the order into one of a body part. The flag goes first because AoMostrar and the person
// search choose by it, and the page is shown before the focus is given to a field on it. The wake
// heading is set here because MostraPaginaMembro just switches the page.
void AbaRegistroObito::MudaParaMembro()
{
    Estado.flOSDeMembro = true;
    Host.MostraPagina(TbsMembroCorpo);
    MostraPaginaMembro();
    lblEnderecoVelorio->setText(QStringLiteral("Endereço do Local do Membro  e Sepultamento"));
    EdtPessoaMembro->setFocus();
}

void AbaRegistroObito::FocaFalecido()
{
    Host.MostraPagina(Pagina());
    (Estado.flOSDeMembro ? EdtPessoaMembro : edtNmFalecido)->setFocus();
}

// Chooses the person by one of two routes. On a contract order the tab only signals the request,
// and the choice comes back through DefineFalecidoDoContrato and ConfirmaFalecido. Otherwise the
// general person search opens and its answer is stored here.
void AbaRegistroObito::btnNmPessoaFalecidaClick()
{
    if (E.Ordem.OSAssociado) {
        if (E.Ordem.cdContrato.trimmed().isEmpty()) {
            Local->MSG_OK(QStringLiteral("Você deve primeiro digitar o número do contrato na aba 'Ordem de Serviço'."),
                          true);
            Q_EMIT ContratoExigido();
        } else {
            Q_EMIT FalecidoDoContratoPedido();
        }
        // Ends the contract route in both cases, with or without a contract number, so the general
        // person search never opens for such an order.
        return;
    }
    // As the applicant's: the person search opens on its list (a person chosen before, or the
    // deceased of an edit, alone in it); a new person is registered from there.
    const TOperacao op = Host.Operacao();
    exq::registries::ConsultaDePessoa c;
    // An edit hands over its person and asks for a locked identity; an insertion hands one over
    // only if the key is above 0. In the remaining cases the search starts with no person set.
    if (op == TOperacao::u) {
        c.idPessoa = Estado.idPessoaFalecida;
        c.bloqueiaIdentidade = true;
    } else if (op == TOperacao::i && Estado.idPessoaFalecida > 0) {
        c.idPessoa = Estado.idPessoaFalecida;
    }
    const auto chave = EscolhePessoaViva(c);
    // Leaving the search without a person, or with key 0, keeps the previous choice and the name
    // on the screen, and no signal is sent.
    if (!chave || *chave == 0)
        return;
    Estado.idPessoaFalecida = *chave;
    if (Estado.flOSDeMembro) {
        RetornaPessoaMembro();
        EdtPessoaMembro->setFocus();
    } else {
        RetornaFalecido();
        edtNmFalecido->setFocus();
    }
    // Emitted last, so that listeners find the new key in Estado and the name already in its
    // field.
    Q_EMIT FalecidoEscolhido();
}

// Stores what the contract says of the chosen person, without refreshing the name on the screen or
// emitting a signal. ConfirmaFalecido does both, reading the key set here, so it has to be called
// afterwards.
void AbaRegistroObito::DefineFalecidoDoContrato(int idPessoa, bool titular, bool segurado, int idParentesco)
{
    Estado.idPessoaFalecida = idPessoa;
    Estado.seguradoFalecido = segurado;
    Estado.FalecidoEhTitular = titular;
    chkSeguradoFalecido->setChecked(segurado);
    Estado.idParentescoFalecido = idParentesco;
}

// Key 0 means no person chosen: on an insertion, the next general search then opens without a
// preset person.
void AbaRegistroObito::RecusaFalecido()
{
    Estado.idPessoaFalecida = 0;
}

// Completes a choice made on the contract route: tells the user about registered last wishes,
// shows the name on the page in use and signals the choice. The message is informative and does
// not stop the rest.
void AbaRegistroObito::ConfirmaFalecido()
{
    const int desejos = DM->ADOConnection1
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM tbgUltimoDesejo WHERE idPessoa = :p"),
                                    {{QStringLiteral(":p"), Estado.idPessoaFalecida}})
                            .toInt();
    if (desejos > 0)
        Local->MSG_OK(QStringLiteral("O falecido registrou os seus Últimos Desejos\n\nPara imprimir, termine de "
                                     "cadastrar a OS e salve-a,\ndepois clique no botão 'Imprimir' e depois em "
                                     "'Últimos Desejos'"),
                      false);
    if (Estado.flOSDeMembro)
        RetornaPessoaMembro();
    else
        RetornaFalecido();
    Q_EMIT FalecidoEscolhido();
}

void AbaRegistroObito::btnCausaMorteClick()
{
    // The refill positions the list by the very key handed over here, so that key has to be
    // updated before the callback runs. The other registry buttons that use EscolheNoRegistro rely
    // on the same pairing of key and refill, and mixing the two would move the wrong list.
    EscolheNoRegistro(QStringLiteral("TfrmCadCausaMorte"), Estado.idCausaMorte, [this] { MontaCausasMorte(); });
}

void AbaRegistroObito::btnMedicoClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadMedico"), Estado.idMedico, [this] { MontaMedicos(); });
}

void AbaRegistroObito::btnCemiterioClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadCemiterio"), Estado.idCemiterio, [this] { MontaCemiterios(); });
}

void AbaRegistroObito::btnReligiaoClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadReligiao"), Estado.idReligiao, [this] {
        // The tab's own list is refilled before the signal goes out, so listeners that react to a
        // changed religion registry find this tab up to date.
        MontaReligioes();
        Q_EMIT ReligioesMudaram();
    });
}

void AbaRegistroObito::btnProfissaoClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadProfissao"), Estado.idProfissao, [this] { MontaProfissoes(); });
}

void AbaRegistroObito::btnEstadoCivilClick()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadEstadoCivil"), Estado.idEstadoCivil, [this] { MontaEstadosCivis(); });
}

void AbaRegistroObito::btnTipoAposentadoriaClick()
{
    // An empty result leaves the earlier key in place, and the refill below returns the list to
    // it.
    if (const auto escolhido = Host.ConsultaRegistro(QStringLiteral("TfrmCadTipoAposentadoria")))
        Estado.idTipoAposentadoria = *escolhido;
    // Filled again in any case: a type registered there and not chosen is offered all the same.
    MontaTiposAposentadoria();
}

void AbaRegistroObito::btnEnderecoVelorioClick()
{
    // The refill here is the positioning of the whole address, so state, city, district and CEP
    // follow the chosen street and not just the street list.
    EscolheNoRegistro(QStringLiteral("TfrmCadLogradouro"), Estado.idLogradouroVelorio,
                      [this] { PosicionaEnderecoVelorio(); });
}

void AbaRegistroObito::btnEndVelorio2Click()
{
    EscolheNoRegistro(QStringLiteral("TfrmCadLogradouro"), Estado.idLogradouroVelorio2,
                      [this] { PosicionaEnderecoVelorio2(); });
}

// Shows the person behind idPessoaFalecida, with the name and nickname combined. The birth date
// comes from the person's record each time, so a date typed into the field is replaced, or cleared
// when the record has none. A person not found empties the name.
void AbaRegistroObito::RetornaFalecido()
{
    const PessoaOS p = LePessoa(Estado.idPessoaFalecida);
    edtNmFalecido->setText(p.achou ? NomeComApelido(p.nome, p.apelido) : QString());
    EdtDtNascimento->setValor(p.nascimento.isValid() ? QVariant(p.nascimento) : QVariant());
    // A default palette drops the label's own colours and lets it inherit its parent's again,
    // which removes the highlight now that the name has been refreshed.
    lblNmFalecido->setPalette(QPalette());
}

// Shows the name alone, without the nickname, and leaves the birth date untouched, since
// PreencheParametros sends it as Null for a body-part order.
void AbaRegistroObito::RetornaPessoaMembro()
{
    EdtPessoaMembro->setText(LePessoa(Estado.idPessoaFalecida).nome);
    lblPessoaMembro->setPalette(QPalette());
}

exq::db::Connection::Statement AbaRegistroObito::ListaDeTiposFalecido()
{
    return {QStringLiteral("SELECT idTipoFalecido, nmTipoFalecido FROM funTipoFalecido ORDER BY nmTipoFalecido"), {}};
}

exq::db::Connection::Statement AbaRegistroObito::ListaDeCausasMorte()
{
    return {QStringLiteral("SELECT idCausaMorte, dsCausaMorte FROM FunCausaMorte ORDER BY dsCausaMorte"), {}};
}

// COALESCE makes a Null flDesativado count as active, so cemeteries that never had the flag set
// are offered too.
exq::db::Connection::Statement AbaRegistroObito::ListaDeCemiterios()
{
    return {QStringLiteral("SELECT idCemiterio, nmCemiterio FROM FunCemiterio WHERE COALESCE(flDesativado, 0) = 0 "
                           "ORDER BY nmCemiterio"),
            {}};
}

// Lists the active types plus the one the order already uses. If type 5 was deactivated, an order
// holding 5 still finds it in the list, while an order holding 3 is not offered it. Without
// `propria`, an old order could not show its own type.
exq::db::Connection::Statement AbaRegistroObito::ListaDeTiposAposentadoria(int propria)
{
    return {QStringLiteral("SELECT idTipoAposentadoria, nmTipoAposentadoria FROM tbgTipoAposentadoria "
                           "WHERE COALESCE(flDesativado, 0) = 0 OR idTipoAposentadoria = :proprio "
                           "ORDER BY nmTipoAposentadoria"),
            {{QStringLiteral(":proprio"), propria}}};
}

void AbaRegistroObito::MontaTiposFalecido()
{
    // The first item stands for "no information" with key 0; PreencheParametros turns that 0 into
    // Null on an insertion and keeps it on an edit.
    PreencheLista(cmbTipoFalecido, ListaDeTiposFalecido().sql, QStringLiteral("idTipoFalecido"),
                  QStringLiteral("nmTipoFalecido"), Estado.idTipoFalecido,
                  PrimeiroItem{QStringLiteral("-- SEM INFORMAÇÃO -- "), 0});
}

void AbaRegistroObito::MontaCausasMorte()
{
    // The first item's key is 10, as the cause registry numbers it.
    PreencheLista(cmbCausaMorte, ListaDeCausasMorte().sql, QStringLiteral("idCausaMorte"),
                  QStringLiteral("dsCausaMorte"), Estado.idCausaMorte,
                  PrimeiroItem{QStringLiteral("-- SELECIONE UMA --"), 10});
}

// A doctor is a person with a row in FunMedico, so the key of this list, and with it
// Estado.idMedico, is an idPessoa.
QString AbaRegistroObito::SqlMedicos()
{
    // The few doctors drive the join (CROSS JOIN keeps SQLite's order): left to its own choice,
    // SQLite walks every person in name order to find them.
    return QStringLiteral("SELECT M.idPessoa, P.nmPessoa FROM FunMedico M CROSS JOIN tbgPessoa P "
                          "WHERE P.idPessoa = M.idPessoa ORDER BY P.nmPessoa");
}

void AbaRegistroObito::MontaMedicos()
{
    PreencheLista(cmbMedico, SqlMedicos(), QStringLiteral("idPessoa"), QStringLiteral("nmPessoa"), Estado.idMedico,
                  PrimeiroItem{QStringLiteral("-- NENHUM --"), 0});
}

void AbaRegistroObito::MontaTiposAposentadoria()
{
    // The statement is kept whole because this query has a parameter: its params must travel with
    // its sql. The other lists built from a Statement here have none and pass just the text.
    const exq::db::Connection::Statement lista = ListaDeTiposAposentadoria(Estado.idTipoAposentadoria);
    PreencheLista(cmbTipoAposentadoria, lista.sql, QStringLiteral("idTipoAposentadoria"),
                  QStringLiteral("nmTipoAposentadoria"), Estado.idTipoAposentadoria,
                  PrimeiroItem{QStringLiteral("-- SELECIONE UM TIPO --"), 0}, lista.params);
}

void AbaRegistroObito::MontaCemiterios()
{
    // No first item is passed, so position 0 is a real cemetery. To show that none is chosen,
    // refill with key 0 in Estado, as PreparaInclusao does, instead of selecting the first item.
    PreencheLista(cmbCemiterio, ListaDeCemiterios().sql, QStringLiteral("idCemiterio"), QStringLiteral("nmCemiterio"),
                  Estado.idCemiterio);
}

void AbaRegistroObito::MontaReligioes()
{
    // The full qualification is needed: inside the class, the plain name finds this method, which
    // takes no arguments and hides the namespace function of the same name.
    exq::service_orders::MontaReligioes(cmbReligiao, Estado.idReligiao);
}

void AbaRegistroObito::MontaProfissoes()
{
    exq::service_orders::MontaProfissoes(cmbProfissao, Estado.idProfissao);
}

void AbaRegistroObito::MontaEstadosCivis()
{
    exq::service_orders::MontaEstadosCivis(cmbEstadoCivil, Estado.idEstadoCivil);
}

void AbaRegistroObito::PosicionaEnderecoVelorio()
{
    // Positioning the cascade also yields the street's CEP, which goes straight into the field.
    // The CEP is for display: PreencheParametros sends the street key and not the CEP.
    EdtCEPVelorio->setValor(velorio->PosicionaLogradouro(Estado.idLogradouroVelorio));
}

void AbaRegistroObito::PosicionaEnderecoVelorio2()
{
    // The returned CEP is dropped because the second wake has no field for it.
    velorio2->PosicionaLogradouro(Estado.idLogradouroVelorio2);
}

void AbaRegistroObito::PosicionaLocalCorpo()
{
    corpo->PosicionaEstadoCidade(Estado.idEstadoCorpo, Estado.idCidadeCorpo);
}

// Also restores the wake heading, which MudaParaMembro changes to the body-part wording.
void AbaRegistroObito::MostraPaginaFalecido()
{
    PgcMembro->setCurrentWidget(TbsFalecido);
    lblEnderecoVelorio->setText(QStringLiteral("Endereço do Velório  e Sepultamento"));
}

void AbaRegistroObito::MostraPaginaMembro()
{
    PgcMembro->setCurrentWidget(TbsMembroCorpo);
}

// Checks the burial date against the date of death on leaving the field. Unless both dates are
// there, nothing can be compared and the field is left freely; this covers a loaded body-part
// order, whose date of death Carrega clears. Only the days take part, not the times, and the date
// typed is not altered.
void AbaRegistroObito::EdtDtSepultamentoExit()
{
    const QVariant falecimento = EdtDtFalecimento->Valor();
    const QVariant sepultamento = EdtDtSepultamento->Valor();
    if (exq::db::isNull(falecimento) || exq::db::isNull(sepultamento))
        return;
    if (!SepultamentoForaDoPrazo(falecimento.toDate(), sepultamento.toDate()))
        return;
    Local->MSG_OK(QString::fromUtf8(kSepultamentoForaDoPrazo), true);
    // Back to the date once the focus change that left it is over.
    QTimer::singleShot(0, EdtDtSepultamento, [campo = EdtDtSepultamento] { campo->setFocus(); });
}

void AbaRegistroObito::cmbLogradouroVelorioClick()
{
    Estado.idLogradouroVelorio = Chave(velorio->logradouro);
    // Keeps the CEP in step with the street just picked. The cascade is already on that street, so
    // the CEP is looked up directly instead of positioning the address again.
    EdtCEPVelorio->setValor(CascataEndereco::CepDoLogradouro(Estado.idLogradouroVelorio));
}

void AbaRegistroObito::cbbLogradouroVelorio2Click()
{
    Estado.idLogradouroVelorio2 = Chave(velorio2->logradouro);
}

void AbaRegistroObito::cbbEstadoCorpoClick()
{
    Estado.idEstadoCorpo = Chave(corpo->estado);
}

void AbaRegistroObito::cbbCidadeCorpoClick()
{
    Estado.idCidadeCorpo = Chave(corpo->cidade);
}

bool AbaRegistroObito::SeguradoFalecido() const
{
    return chkSeguradoFalecido->isChecked();
}

void AbaRegistroObito::MarcaSeguradoFalecido(bool falecido)
{
    chkSeguradoFalecido->setChecked(falecido);
}

// Answers by the page actually showing and not by Estado.flOSDeMembro; the two can differ between
// Carrega and the call to Monta or AoMostrar that switches the page.
bool AbaRegistroObito::PaginaDoFalecido() const
{
    return PgcMembro->currentWidget() == TbsFalecido;
}

} // namespace exq::service_orders
