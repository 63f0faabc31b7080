#pragma once

#include "ceremonial/ContaPosVenda.h"
#include "core/ufrmSimples.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace exq {
class RadioGroup;
}

// "Atendimento Pós-Serviço": the satisfaction call to the applicant of an order after the
// funeral. The script with the order's data, five yes/no questions with notes, the grade, the
// outcome status; "&Finalizar" records the call in one transaction, and a concluded call takes
// its complaint type with "&Somente Salvar" in edit mode. Opened modally by the work list.
class TfrmAtendimentoPosServico : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAtendimentoPosServico(QWidget* parent = nullptr);

    // Set by the opener.
    int idOS = 0;
    bool Alterando = false;
    int idPosOS = 0;

    // The call's state on this screen.
    int idPosOSStatus = 0;
    QDateTime dtIniciado;
    bool finalizado = false;
    bool Reclamacao = false;
    bool EnviaRespostasEmail = false;
    int idTipoReclamacao = 0;
    QString Cliente;
    int idFilial = 0;
    int idFilialAdministrativa = 0;
    // The complaint e-mail's settings, made anew at each opening: the company row's, else those
    // of the account it goes through (the password and the account are read from the deployment
    // at the sending, never kept here).
    int idEmpresa = 0;
    QString nmFantasia;
    QString dsHost;
    int dsPorta = 0;
    QString dsEmailPosVenda;
    QStringList ListaDosEmailsDestinatarios;
    // The grade of question 6 as chosen (never read back from its label); none while the label
    // asks for one or reads "SEM NOTA".
    std::optional<int> vlNota;

    QScrollArea* ScrollBox1 = nullptr;
    QLabel* lblTelefoneSolicitante = nullptr;
    QLabel* lblTelefone = nullptr;
    QLabel* lblApresentacao = nullptr;
    QLabel* lblDialogo = nullptr;
    exq::RadioGroup* rgNome = nullptr;
    exq::RadioGroup* rgAtendimento = nullptr;
    exq::RadioGroup* rgTempo = nullptr;
    exq::RadioGroup* rgAssistencia = nullptr;
    exq::RadioGroup* rgMelhorar = nullptr;
    QPlainTextEdit* dsObservacaoNome = nullptr;
    QPlainTextEdit* dsObservacaoAtendimento = nullptr;
    QPlainTextEdit* dsObservacaoTempo = nullptr;
    QPlainTextEdit* dsObservacaoAssistencia = nullptr;
    QPlainTextEdit* dsObservacaoMelhorar = nullptr;
    QList<QLabel*> Paineis; // Panel0 to Panel10
    QCheckBox* chkSemNota = nullptr;
    QLabel* lblVlNota = nullptr;
    QPlainTextEdit* dsObservacaoNota = nullptr;
    QComboBox* cbbStatus = nullptr;
    QPushButton* btnFinalizar = nullptr;
    QLabel* lblTipoReclamacao = nullptr;
    QComboBox* cbbTipoReclamacao = nullptr;
    QPushButton* btnSalvarTipo = nullptr;
    QPushButton* btnSalvarSemEnvio = nullptr;

    void btnFinalizarClick();
    void btnSalvarSemEnvioClick();
    void btnSalvarTipoClick();
    // The complaint type saved and the call's report mailed; false when nothing was kept.
    bool SalvareEnviarEmail(bool ReclacamoEnvio);
    // The sender, server and recipients of the complaint e-mail (at every opening).
    void CarregaConfiguracaoEmail();
    // The name the call's PDF is written under in the working folder.
    static QString NomeDoPdf(int idOS, const QString& cliente);
    void Panel0Click(int nota);
    void chkSemNotaClick();
    void lblTelefoneSolicitanteDblClick();

    // "$Operador$": the first two words of the user's name; a name of two words gives its first
    // word and a blank, a name of one word that word.
    static QString NomeOperador(const QString& nome);

    static inline const QString kCliqueNaNota = QStringLiteral("CLIQUE NA NOTA");
    static inline const QString kSemNota = QStringLiteral("SEM NOTA");

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Resposta {
        exq::RadioGroup* grupo;
        QPlainTextEdit* observacao;
    };
    QList<Resposta> respostas() const; // questions 1 to 5

    bool MontaDadosCliente();
    void MontaStatus();
    void MontaTipoReclamacao();
    void VerificaReclamacao();
    void IniciaAtendimento();
    void CarregaRespostas();
    void BloqueiaEdicao();
    void MarcaNota(std::optional<int> nota);
    // The call's status as the combo shows it, Null for the sentinel.
    QVariant StatusEscolhido() const;
    // Pauses the call (open flag 0, the combo's status); false when the procedure refused.
    bool PausaAtendimento();
    // Closes the screen after its show has finished.
    void FechaDepois();

    // The finish's writes, in the open transaction; throws on a failed step.
    void GravaAtendimento(int status);
    void GravaRespostas();
    void GravaResposta(int pergunta, bool sim, const QString& observacao, const QVariant& nota);
    void AtualizaTipoReclamacao(int assunto);
    // The new note's key.
    int GravaElogioReclamacao(int assunto);

    // The report's rows of the call (dataset "PosServico"); false when the order is missing or
    // the query failed, with the message shown.
    bool MontaRelatorio(QStringList& campos, std::vector<QVector<QVariant>>& linhas);
    // Writes the PDF, sends the message through `conta` and deletes the PDF; false with the
    // messages shown.
    bool EnviaEmailInsatisfacao(const QStringList& campos, std::vector<QVector<QVariant>> linhas, const QString& tipo,
                                const exq::ceremonial::ContaPosVenda& conta);

    int idRegionalFilial_ = 0;
    // The company row's own mail settings as read at the opening, before any default.
    exq::ceremonial::EmpresaPosVenda empresaPosVenda_;
    QString dtOSTexto_;
    QString falecido_;
    QString telefones_;
    int statusSalvo_ = 0;
};
