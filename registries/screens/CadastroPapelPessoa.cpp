/*
 * Builds the data tab and key handling for a record whose key is an existing person.
 * btnPessoaClick stores the choice in idPessoa, RetornaDados turns it into the name shown, and
 * SetKey copies it to ChaveID, which SetDelete and the key filter use. The search button is
 * disabled during an edit and enabled again by a save, a cancel or a new insert.
 */
#include "registries/screens/CadastroPapelPessoa.h"

#include "core/Local.h"
#include "core/frames/LookupOpener.h"
#include "registries/screens/BuscaDePessoa.h"
#include "registries/screens/ufrmCadPessoaFisica.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCadPapelPessoa::TfrmCadPapelPessoa(QWidget* parent) : TfrmCad_SP(parent)
{
    auto* externo = new QVBoxLayout(tbsDados);
    Formulario = new QFormLayout;
    externo->addLayout(Formulario);
    externo->addStretch(1);
    edtNome = new QLineEdit(tbsDados);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setReadOnly(true);
    Formulario->addRow(QStringLiteral("Nome"), edtNome);
    btnPessoa = new QToolButton(tbsDados);
    btnPessoa->setObjectName(QStringLiteral("btnPessoa"));
    btnPessoa->setText(QStringLiteral("..."));
    Local->BtnEdit(edtNome, btnPessoa);
    connect(btnPessoa, &QToolButton::clicked, this, [this] { btnPessoaClick(); });
}

// Needs Formulario, which the constructor creates; rows appear in the order of the calls.
QLineEdit* TfrmCadPapelPessoa::CampoTexto(const QString& objectName, const QString& rotulo, int tamanho)
{
    auto* campo = new QLineEdit(tbsDados);
    campo->setObjectName(objectName);
    campo->setMaxLength(tamanho);
    Formulario->addRow(rotulo, campo);
    return campo;
}

void TfrmCadPapelPessoa::RetornaDados()
{
    edtNome->setText(Local
                         ->Volte(QStringLiteral("SELECT nmPessoa FROM TbgPessoa WHERE idPessoa = :id"),
                                 QStringLiteral("nmPessoa"), {{QStringLiteral(":id"), idPessoa}})
                         .toString()
                         .trimmed());
}

void TfrmCadPapelPessoa::Foco()
{
    edtNome->setFocus();
}

// The key is the person already chosen, not a value read back from the insert procedure.
void TfrmCadPapelPessoa::SetKey()
{
    ChaveID = idPessoa;
}

void TfrmCadPapelPessoa::SetDelete()
{
    SPD->setParam(QStringLiteral("@idPessoa"), ChaveID);
}

void TfrmCadPapelPessoa::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // NaoInclui set by the base call ends the insert here, so the person on display stays as it
    // was.
    if (NaoInclui)
        return;
    btnPessoa->setEnabled(true);
    // The id is cleared first because RetornaDados looks the name up by it and so blanks the
    // previous person's.
    idPessoa = 0;
    RetornaDados();
}

void TfrmCadPapelPessoa::tbtAlteraClick()
{
    TfrmCad_SP::tbtAlteraClick();
    // The person is the record's key: changing it would write over another person's row.
    if (Op == TOperacao::u)
        btnPessoa->setEnabled(false);
}

void TfrmCadPapelPessoa::AposCancelar()
{
    TfrmCad_SP::AposCancelar();
    btnPessoa->setEnabled(true);
}

void TfrmCadPapelPessoa::AbaDadosAposGravar()
{
    TfrmCad_SP::AbaDadosAposGravar();
    btnPessoa->setEnabled(true);
}

void TfrmCadPapelPessoa::btnPessoaClick()
{
    // Inclui is turned off so that the lookup does not open in insert mode. Closing it without a
    // choice leaves idPessoa and the name untouched.
    const std::optional<int> escolhida = exq::frames::AbreConsulta<TfrmCadPessoaFisica>(
        QStringLiteral("TfrmCadPessoaFisica"), [](TfrmCadPessoaFisica& pessoas) { pessoas.Inclui = false; },
        {.consulta = Consulta, .posicao = exq::frames::PosicaoDaConsulta(this, 25, 25)});
    if (!escolhida)
        return;
    idPessoa = *escolhida;
    RetornaDados();
}

// During an insert or update the key filter is on even when PreencherCampos is false.
void TfrmCadPapelPessoa::FiltraChave(const QString& coluna, bool PreencherCampos)
{
    exq::registries::FiltraChave(*QRY, coluna, ChaveID, Op == TOperacao::i || Op == TOperacao::u || PreencherCampos);
}

// The derived screen's query must give the person table the alias P.
void TfrmCadPapelPessoa::FiltraNome()
{
    exq::registries::FiltraNomeDaPessoa(*QRY, QStringLiteral("P"), EdtTextoLocaliza->text());
}

void TfrmCadPapelPessoa::FiltraContem(const QString& coluna)
{
    exq::registries::FiltraContem(*QRY, coluna, EdtTextoLocaliza->text());
}
