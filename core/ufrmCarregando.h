#pragma once

#include <QWidget>

class QLabel;

// The borderless busy window laid over the main window while a long task blocks it.
// Closing it frees it.
class TfrmCarregando : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCarregando(QWidget* over = nullptr);
    void SetMensagem(const QString& text);
    QString Mensagem() const;

private:
    QLabel* lblMensagem;
};
