; Tells the chip variants apart and keeps what it found at 0x00C0-0x00CA:
;   C0, C1  0x5A where RAM answers at 0x0100 and 0x0200 (it reads 00 where
;           nothing does)
;   C2..C7  what reads at 0xE000, 0xD000, 0x9000 (mask ROM, erased FF),
;           0xB600, 0xF800 and 0x5800 (EEPROM, erased FF; 00 for nothing)
;   C8      BPROT at reset (0x1F on the E series)
;   C9      PACTL after writing its I4/O5 bit (the A series has none)
;   CA      CONFIG
        BPROT  = 0x1035
        PACTL  = 0x1026
        CONFIG = 0x103F
        R      = 0x00C0
        .sect .text
        .globl _start
_start:
        lds   #0x00BF
        ldaa  BPROT
        staa  R+8
        ldaa  #0x04
        staa  PACTL
        ldaa  PACTL
        staa  R+9
        ldaa  CONFIG
        staa  R+10
        ldaa  #0x5A
        staa  0x0100
        staa  0x0200
        ldab  0x0100
        stab  R+0
        ldab  0x0200
        stab  R+1
        ldaa  0xE000
        staa  R+2
        ldaa  0xD000
        staa  R+3
        ldaa  0x9000
        staa  R+4
        ldaa  0xB600
        staa  R+5
        ldaa  0xF800
        staa  R+6
        ldaa  0x5800
        staa  R+7
done:   bra   done

        .sect .vectors
        .word _start
